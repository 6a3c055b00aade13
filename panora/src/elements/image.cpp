/*
 * Implements the image element. Its record holds a texture id, a fill colour and a stipple
 * pattern. The loaders read raw pixels from a stream at 4 or 3 bytes a pixel, widen 3-byte pixels
 * to opaque RGBA and create the texture. The record's width and height must be set before loading,
 * because they fix how many bytes are read. Drawing tints the texture with the fill colour through
 * the pattern, and the type table ties the record's creation, release, handles, edits and
 * attributes together.
 */
#include "elements/image.h"

#include "elements/drawStyle.h"
#include "elements/elementType.h"
#include "elements/record.h"
#include "elements/rect.h"
#include "elements/texture.h"
#include "util/stipple.h"
#include "view/glLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Reading grows the buffer by at most this much beyond the bytes that arrived.
constexpr size_t kReadChunk = size_t(1) << 20;

void* createImageRecord(const void*)
{
    return createImage();
}

void releaseImage(void* record)
{
    // Only the texture is deleted here.
    txDelete(static_cast<IMAGE_STRUCT*>(record)->texture);
}

IMAGE_STRUCT* imageOf(ELEMENT_STRUCT* element)
{
    return typeRecordOf<IMAGE_STRUCT>(element, ELEMENT_IMAGE);
}

int drawImageSlot(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr, RENDER_PARAM_STRUCT*, float, float)
{
    return drawImage(imageOf(element), attr, element->selected);
}

// Exactly `bytes` bytes of the stream into `out`; false when it ends early
// or memory runs out.
bool readExactly(FILE* stream, size_t bytes, std::vector<uint8_t>& out)
{
    try {
        out.clear();
        // The buffer grows only as data arrives. A stream that declares 400 MB but holds 10 bytes
        // allocates one chunk, then fails on the short read.
        while (out.size() < bytes) {
            const size_t have = out.size();
            const size_t step = std::min(kReadChunk, bytes - have);
            out.resize(have + step);
            if (std::fread(out.data() + have, 1, step, stream) != step)
                return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The picture's texture id from a stream of `channels` bytes a pixel.
int loadFromStream(FILE* stream, IMAGE_STRUCT* record, int channels)
{
    if (!record)
        return -1;
    // The texture id is cleared first, so a failed load leaves no stale id.
    record->texture = -1;
    size_t rgbaBytes = 0;
    if (!stream || !txPictureBytes(record->pixelWidth, record->pixelHeight, &rgbaBytes))
        return -1;
    // txPictureBytes yields RGBA bytes; divided by 4, this gives the pixel count for the 3-byte
    // read.
    const size_t pixels = rgbaBytes / 4;
    std::vector<uint8_t> bytes;
    if (!readExactly(stream, pixels * size_t(channels), bytes))
        return -1;
    return channels == 3 ? loadTextureFromRgb(bytes.data(), record) : loadTextureFromData(bytes.data(), record);
}

} // namespace

extern "C" {

IMAGE_STRUCT* createImage(void)
{
    const IMAGE_STRUCT* noTemplate = nullptr;
    // A new image starts with an opaque white fill, so its texture shows untinted.
    return createTypeRecord(noTemplate, "createImage: out of memory\n",
                            [](IMAGE_STRUCT& image) { setColor(image.fillColor, 1.0f, 1.0f, 1.0f, 1.0f); });
}

int loadTexture(FILE* stream, IMAGE_STRUCT* record)
{
    return loadFromStream(stream, record, 4);
}

int loadTextureOld(FILE* stream, IMAGE_STRUCT* record)
{
    return loadFromStream(stream, record, 3);
}

int loadTextureFromData(const uint8_t* rgba, IMAGE_STRUCT* record)
{
    if (!record)
        return -1;
    record->texture = txCreate(record->pixelWidth, record->pixelHeight, rgba);
    // A negative id from txCreate is reported as -1.
    return record->texture < 0 ? -1 : 0;
}

int loadTextureFromRgb(const uint8_t* rgb, IMAGE_STRUCT* record)
{
    if (!record)
        return -1;
    record->texture = -1;
    size_t rgbaBytes = 0;
    if (!rgb || !txPictureBytes(record->pixelWidth, record->pixelHeight, &rgbaBytes))
        return -1;
    std::vector<uint8_t> rgba;
    try {
        rgba.resize(rgbaBytes);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Pixel k is read at 3k and written at 4k; for pixel 2, that is bytes 6 to 8 into 8 to 10,
    // with alpha 0xFF at 11.
    for (size_t i = 0, o = 0; o < rgbaBytes; i += 3, o += 4) {
        rgba[o] = rgb[i];
        rgba[o + 1] = rgb[i + 1];
        rgba[o + 2] = rgb[i + 2];
        rgba[o + 3] = 0xFF;
    }
    return loadTextureFromData(rgba.data(), record);
}

int imageSetAttr(ELEMENT_STRUCT* element)
{
    const IMAGE_STRUCT* image = imageOf(element);
    if (!image)
        return -1;
    ELEMENT_ATTR_STRUCT& attr = element->attr;
    attrReset(&attr);
    // An image has no stroke: line style, width and stroke colour are all zero.
    attr.lineStyle = 0;
    attr.lineWidth = 0;
    std::memset(attr.stroke, 0, sizeof attr.stroke);
    std::memcpy(attr.fill, image->fillColor, sizeof attr.fill);
    return 0;
}

int imageSetPickSticky(ELEMENT_STRUCT* element)
{
    IMAGE_STRUCT* image = imageOf(element);
    if (!image)
        return -1;
    const int made = quadBuildHandles(element, image->cornerX, image->cornerY, image->rx, image->ry);
    imageSetAttr(element);
    return made;
}

int editImage(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value)
{
    IMAGE_STRUCT* image = imageOf(element);
    if (!image)
        return -1;
    // Geometry edits are handled by the shared quad code, which maps the handles to the record's
    // corner fields.
    if (isGeometryEdit(code))
        return editGeometry(element, handles, code, phase, value,
                            quadMapRecordCorners<IMAGE_STRUCT, &IMAGE_STRUCT::cornerX, &IMAGE_STRUCT::cornerY>);
    if (value) {
        switch (code) {
        case EDIT_FILL:
            // EDIT_FILL sets only RGB. Alpha comes separately through EDIT_FILL_ALPHA, from the
            // first component of value->color.
            std::memcpy(image->fillColor, value->color, 3 * sizeof(float));
            break;
        case EDIT_FILL_ALPHA:
            image->fillColor[3] = value->color[0];
            break;
        case EDIT_PATTERN:
            image->pattern = value->value;
            std::memcpy(image->patternBits, getPattern(static_cast<unsigned>(value->value)), PX_PATTERN_BYTES);
            break;
        default:
            break;
        }
    }
    // The attributes are rebuilt after every non-geometry edit, so the new fill reaches attr.fill.
    return imageSetAttr(element);
}

int drawImage(IMAGE_STRUCT* record, ELEMENT_ATTR_STRUCT* attr, int selected)
{
    if (!record || !attr)
        return -1;
    zuLineStipple(1, 0xFFFF);
    zuAliasBlend(1, attr->fill[3]);
    // Standard alpha blending lets the fill alpha fade the texture.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pkColor4f(attr->fill[0], attr->fill[1], attr->fill[2], attr->fill[3]);
    setStipple(record->pattern, record->patternBits);
    txDraw(record->texture, record->rx, record->ry);
    zuAliasBlend(0, 1.0f);
    // Blending and stipple are reset after the texture, so the selection outline is drawn without
    // them.
    setStipple(0, nullptr);
    if (selectionShown(selected, attr))
        quadDraw(GL_LINE_LOOP, record->rx, record->ry);
    return 0;
}

} // extern "C"

const PX_ELEMENT_TYPE pxImageType = {
    sizeof(IMAGE_STRUCT),
    createImageRecord,
    releaseImage,
    imageSetPickSticky,
    editImage,
    nullptr, // pick: none, the box
    imageSetAttr,
    drawImageSlot,
    nullptr, // drawRun: none
};
