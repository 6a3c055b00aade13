/*
 * Builds Qt images, pixmaps and icons from compiled-in image records, optionally tinting, greying
 * or fading them. Each record is first wrapped in place, then copied with red and blue exchanged,
 * so the copy owns its pixels and has true colours; on a little-endian host the pixel steps then
 * rewrite that copy as blue, green, red, alpha bytes. Pointers returned are new heap objects the
 * caller deletes, as getIcon does.
 */
#include "ImageHandler.h"

#include "EmbeddedImage.h"

#include <climits>

namespace {

// The record's pixels wrapped without copying. Read as 32-bit ARGB words on a
// little-endian host, the record's red and blue bytes appear exchanged.
QImage wrapRecord(const void* record)
{
    const EmbeddedImage view = EmbeddedImage::read(record);
    if (view.width == 0 || view.height == 0)
        return QImage();
    // The first test keeps width * 4 within int for the stride passed below.
    if (view.width > INT_MAX / EmbeddedImage::kBytesPerPixel || view.height > INT_MAX)
        return QImage();
    const int width = static_cast<int>(view.width);
    const int height = static_cast<int>(view.height);
    // The image only points at the record, which must outlive it; every caller copies it at once.
    return QImage(view.pixels, width, height, width * static_cast<int>(EmbeddedImage::kBytesPerPixel),
                  QImage::Format_ARGB32);
}

// An image with the right colours that owns its pixels (blue, green, red,
// alpha in memory), or a null image.
QImage ownedImage(const void* record)
{
    const QImage wrapped = wrapRecord(record);
    if (wrapped.isNull())
        return QImage();
    return wrapped.rgbSwapped();
}

int pixelCount(const QImage& image)
{
    return image.width() * image.height();
}

QPixmap* toPixmap(const QImage& image)
{
    // A null image still gives a new empty pixmap, so callers always get an object to delete.
    if (image.isNull())
        return new QPixmap();
    return new QPixmap(QPixmap::fromImage(image, Qt::AutoColor));
}

unsigned char scaled(unsigned char value, double factor)
{
    // Factors from QColor lie in 0..1, so the product stays within a byte and is truncated: 200 at
    // 0.5 gives 100.
    return static_cast<unsigned char>(value * factor);
}

} // namespace

QPixmap* ImageHandler::getPixmap(const void* image)
{
    return toPixmap(ownedImage(image));
}

QPixmap* ImageHandler::getPixmap(const void* image, const QColor& colour)
{
    QImage copy = ownedImage(image);
    if (!copy.isNull())
        multColor(copy.bits(), pixelCount(copy), colour);
    return toPixmap(copy);
}

QPixmap* ImageHandler::getPixmap(const void* image, unsigned int width, unsigned int height)
{
    const QImage wrapped = wrapRecord(image);
    if (wrapped.isNull())
        return new QPixmap();
    // Landscape images are fitted to the width and others to the height, keeping the aspect ratio;
    // the red-blue exchange comes after scaling, which treats each channel alike.
    const QImage resized = wrapped.width() > wrapped.height()
        ? wrapped.scaledToWidth(static_cast<int>(width), Qt::SmoothTransformation)
        : wrapped.scaledToHeight(static_cast<int>(height), Qt::SmoothTransformation);
    return toPixmap(resized.rgbSwapped());
}

QImage* ImageHandler::getImage(const void* image)
{
    return new QImage(ownedImage(image));
}

QImage* ImageHandler::getImage(const void* image, const QColor& colour)
{
    QImage copy = ownedImage(image);
    if (!copy.isNull())
        multColor(copy.bits(), pixelCount(copy), colour);
    return new QImage(copy);
}

QImage ImageHandler::colorizeImage(const QImage& image, const QColor& colour)
{
    // The pixel step needs 32-bit words of unpremultiplied colour.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    if (!copy.isNull())
        multColor(copy.bits(), pixelCount(copy), colour);
    return copy;
}

QPixmap* ImageHandler::getPixmapGray(const void* image)
{
    QImage copy = ownedImage(image);
    if (!copy.isNull())
        rgba2grey(copy.bits(), pixelCount(copy));
    return toPixmap(copy);
}

QPixmap* ImageHandler::getPixmapDisabled(const void* image)
{
    QImage copy = ownedImage(image);
    if (!copy.isNull())
        rgba2disabled(copy.bits(), pixelCount(copy));
    return toPixmap(copy);
}

QIcon ImageHandler::getIcon(const void* image)
{
    QPixmap* pixmap = getPixmap(image);
    // QIcon keeps its own copy of the pixmap, so the pixmap can be deleted here.
    QIcon icon(*pixmap);
    delete pixmap;
    return icon;
}

void ImageHandler::multColor(unsigned char* pixels, int count, const QColor& colour)
{
    if (pixels == nullptr || count <= 0)
        return;
    const double blue = colour.blueF();
    const double green = colour.greenF();
    const double red = colour.redF();
    for (int i = 0; i < count; ++i) {
        unsigned char* pixel = pixels + 4 * static_cast<std::size_t>(i);
        // Byte 0 is blue because the copies hold blue, green, red, alpha in memory; alpha is left
        // as it is.
        pixel[0] = scaled(pixel[0], blue);
        pixel[1] = scaled(pixel[1], green);
        pixel[2] = scaled(pixel[2], red);
    }
}

void ImageHandler::rgba2grey(unsigned char* pixels, int count)
{
    if (pixels == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        unsigned char* pixel = pixels + 4 * static_cast<std::size_t>(i);
        // The plain mean of the three bytes, whatever their order: 30, 60 and 90 give 60.
        const unsigned char grey = static_cast<unsigned char>((pixel[0] + pixel[1] + pixel[2]) / 3);
        pixel[0] = grey;
        pixel[1] = grey;
        pixel[2] = grey;
    }
}

void ImageHandler::rgba2disabled(unsigned char* pixels, int count)
{
    if (pixels == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        unsigned char* pixel = pixels + 4 * static_cast<std::size_t>(i);
        // Only alpha changes, to 40 percent of its value: 200 becomes 80.
        pixel[3] = scaled(pixel[3], 0.4);
    }
}
