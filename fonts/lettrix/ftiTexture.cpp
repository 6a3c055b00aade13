/*
 * Creates and releases the GL objects of cached fonts in the current context. A scalable font gets
 * a mipmapped alpha texture built from its atlas, and a bitmap font gets one display list per
 * glyph slot that draws with glBitmap. Both creators save and restore the client pixel-store state
 * around their uploads. ftiDeleteFontObjects releases whichever object a font holds and zeroes its
 * fields.
 */
#include "ftiTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// These values are used when the GL headers lack the anisotropic filtering names.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace {

// Whole-word match in the extension string (one name may prefix another).
bool hasExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    // A hit counts only when it is bounded by spaces or the string's end, so looking for
    // GL_EXT_foo does not match GL_EXT_foo_bar; the search then resumes past the hit.
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

int ftiNextPower2(int value)
{
    int power = 1;
    // Doubles until it reaches value or the cap: 300 gives 512, 5000 stops at 4096, and 0 or a
    // negative value gives 1.
    while (power < value && power < FT_ATLAS_MAX_WIDTH)
        power *= 2;
    return power;
}

int ftiMaxTextureSize(void)
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

unsigned int ftiCreateAlphaTexture(const FT_ATLAS_STRUCT* atlas)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of the atlas are packed; the caller's unpack state stays as it was.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 1 because atlas rows are one byte per texel with no padding; the other unpack
    // offsets are reset to 0.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_ALPHA, atlas->width, atlas->height, GL_ALPHA, GL_UNSIGNED_BYTE,
                      atlas->texels);
    glPopClientAttrib();
    // Anisotropy is raised to the driver's maximum when either extension name is listed.
    if (hasExtension("GL_EXT_texture_filter_anisotropic") || hasExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat largest = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, largest);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Only the blend function is set here; blending itself is left off for the drawing code to
    // enable.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    return texture;
}

unsigned int ftiCompileRasterLists(const FNT_CACHED_FONT_STRUCT* font, const FT_RASTER_GLYPH_STRUCT glyphs[FT_GLYPHS])
{
    // A block of FT_GLYPHS consecutive names, so list base + j draws slot j.
    const GLuint base = glGenLists(FT_GLYPHS);
    if (base == 0)
        return 0;
    // The bitmaps are unpacked when compiled: rows padded to 4 bytes.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // The most significant bit is the leftmost pixel.
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    for (int j = 0; j < FT_GLYPHS; ++j) {
        glNewList(base + GLuint(j), GL_COMPILE);
        // A slot without a glyph still gets an empty list, so calling it draws nothing and leaves
        // the raster position where it was.
        if (glyphs[j].loaded) {
            glPushMatrix();
            // The x origin -bearingX shifts the bitmap right by the bearing. The y origin rows -
            // top puts its bottom that far under the baseline: 5 rows with top 3 leave 2 rows
            // below. The raster position then moves by the advance.
            glBitmap(glyphs[j].width, glyphs[j].rows, GLfloat(-font->bearingX[j]),
                     GLfloat(glyphs[j].rows - font->top[j]), GLfloat(font->advance[j]), 0.0f, glyphs[j].bits);
            glPopMatrix();
        }
        glEndList();
    }
    glPopClientAttrib();
    return base;
}

void ftiDeleteFontObjects(FNT_CACHED_FONT_STRUCT* font)
{
    if (font->texture)
        glDeleteTextures(1, &font->texture);
    if (font->listBase)
        glDeleteLists(font->listBase, FT_GLYPHS);
    // The fields are zeroed so a second call deletes nothing.
    font->texture = 0;
    font->listBase = 0;
}
