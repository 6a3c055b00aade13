#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// Turns compiled-in image records (see EmbeddedImage.h) into the Qt objects
// the widgets use. The record itself is never written: every operation works
// on a copy. Pixel steps work on 32-bit ARGB images, which are stored as
// blue, green, red, alpha bytes on the little-endian hosts we build for.
class ImageHandler
{
public:
    ImageHandler() = delete;

    // Each returns a new object owned by the caller; a record of width or
    // height 0 (or no record) gives an empty pixmap or a null image.
    static QPixmap* getPixmap(const void* image);
    static QPixmap* getPixmap(const void* image, const QColor& colour);
    // Scaled smoothly, keeping the aspect ratio: to `width` when the record is
    // wider than high, else to `height`.
    static QPixmap* getPixmap(const void* image, unsigned int width, unsigned int height);
    static QImage* getImage(const void* image);
    static QImage* getImage(const void* image, const QColor& colour);
    static QPixmap* getPixmapGray(const void* image);
    static QPixmap* getPixmapDisabled(const void* image);
    static QIcon getIcon(const void* image);

    // A tinted copy; `image` is left unchanged.
    static QImage colorizeImage(const QImage& image, const QColor& colour);

    // In-place steps over `count` pixels in blue, green, red, alpha order;
    // a count of 0 or less changes nothing.
    static void multColor(unsigned char* pixels, int count, const QColor& colour);
    static void rgba2grey(unsigned char* pixels, int count);
    static void rgba2disabled(unsigned char* pixels, int count);
};
