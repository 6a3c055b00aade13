/*
 * Implements the public drawing and measuring calls on font handles. Each call checks the handle
 * through ftiCheckFont, rewrites the Latin-1 letters of the caller's string in place, then reads
 * the glyph tables of the cached font that ft->font selects. Scalable fonts are drawn as textured
 * quads from one texture, scaled by the handle's scale. Bitmap fonts are drawn through display
 * lists from the cached listBase. Drawing needs a current GL context, while measuring does not
 * check for one.
 */
#include "Lettrix.h"
#include "ftApi.h"
#include "ftFontNew.h"
#include "ftiUtils.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Checks shared by both draw paths; 0 when drawing may go on.
int checkDraw(FNT_FONT_STRUCT* ft, const char* text)
{
    // A null text fails before the handle is checked, so nothing is printed for it.
    if (!text)
        return FNT_ERR_NULL;
    const int checked = ftiCheckFont(ft, "ftFontRender", FT_CHECK_ERRORS);
    if (checked != 0)
        return checked;
    if (!ftApiGetGlContext()) {
        ftiMsg(FNT_MSG_ERROR, "ftFontRender: No valid GLX context !\n");
        return FNT_ERR_CONTEXT;
    }
    return 0;
}

// Glyph slot of a byte: bytes of 128 and above draw slot 0.
int slotOf(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < FT_GLYPHS ? byte : 0;
}

// Each byte becomes one quad over its part of the font texture. The pen moves right by the glyph's
// advance, so glyphs sit side by side from x 0.
void drawQuads(const FNT_FONT_STRUCT* ft, const char* text)
{
    const FNT_CACHED_FONT_STRUCT* f = ftiFont(ft->font);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, f->texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glScalef(ft->scale, ft->scale, 1.0f);
    glBegin(GL_QUADS);
    float pen = 0.0f;
    for (const char* c = text; *c; ++c) {
        const int g = slotOf(*c);
        // Example: top 10, rows 12 and minDescender -3 give a bottom edge of 10 - 12 + 3 = 1.
        const float y0 = f->top[g] - float(f->rows[g]) - f->minDescender;
        const float x0 = pen + float(f->bearingX[g]);
        const float x1 = x0 + float(f->glyphWidth[g]);
        // Every quad is cellHeight tall, whatever the glyph's own rows.
        const float y1 = y0 + float(f->cellHeight);
        glTexCoord2f(f->texLeft[g], f->texBottom[g]);
        glVertex2f(x0, y0);
        glTexCoord2f(f->texLeft[g], f->texTop[g]);
        glVertex2f(x0, y1);
        glTexCoord2f(f->texRight[g], f->texTop[g]);
        glVertex2f(x1, y1);
        glTexCoord2f(f->texRight[g], f->texBottom[g]);
        glVertex2f(x1, y0);
        pen += float(f->advance[g]);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void drawLists(const FNT_FONT_STRUCT* ft, const char* text)
{
    const FNT_CACHED_FONT_STRUCT* f = ftiFont(ft->font);
    // A scalable font has no lists: list names from 0 would be other owners'.
    if (f->scalable || !f->listBase)
        return;
    // Saving the list bit lets glListBase change only for this call.
    glPushAttrib(GL_LIST_BIT);
    glListBase(f->listBase);
    glRasterPos2f(0.0f, float(f->rasterY) * 0.5f);
    unsigned char chunk[256];
    size_t n = 0;
    // Slots are gathered in chunks of 256 and sent when a chunk is full or the terminator is
    // reached. Example: 300 characters make two glCallLists calls, of 256 and 44 slots. An empty
    // string sends one call with 0 slots.
    for (const char* c = text;; ++c) {
        if (*c)
            chunk[n++] = static_cast<unsigned char>(slotOf(*c));
        if (!*c || n == sizeof chunk) {
            glCallLists(GLsizei(n), GL_UNSIGNED_BYTE, chunk);
            n = 0;
        }
        if (!*c)
            break;
    }
    glPopAttrib();
}

// Truncated toward zero, within int.
int clampToInt(double value)
{
    // Clamping first keeps the conversion in range, because converting a double outside int's
    // range is undefined.
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

} // namespace

int ftFontRender(FNT_FONT_STRUCT* ft, char* text)
{
    const int checked = checkDraw(ft, text);
    if (checked != 0)
        return checked;
    // The rewrite comes after the checks, so a failing call leaves the string unchanged.
    ftiRewriteLatin1(text);
    // The font's kind picks the path: quads for outline faces, display lists for bitmap faces.
    if (ftiFont(ft->font)->scalable)
        drawQuads(ft, text);
    else
        drawLists(ft, text);
    return 0;
}

int ftFontRenderRaster(FNT_FONT_STRUCT* ft, char* text)
{
    const int checked = checkDraw(ft, text);
    if (checked != 0)
        return checked;
    ftiRewriteLatin1(text);
    // Always display lists, so a scalable font draws nothing here.
    drawLists(ft, text);
    return 0;
}

int ftFontStringMetric(FNT_FONT_STRUCT* ft, char* text, int size[2])
{
    if (!size)
        return FNT_ERR_NULL;
    // The size is zeroed first, so every failure after this reports 0 by 0.
    size[0] = size[1] = 0;
    const int checked = ftiCheckFont(ft, "ftFontStringMetric", FT_CHECK_SILENT);
    if (checked != 0)
        return checked;
    ftiRewriteLatin1(text);
    const FNT_CACHED_FONT_STRUCT* f = ftiFont(ft->font);
    long long width = 0;
    // The c check makes a null text measure 0 wide. Bytes outside the glyph table add nothing to
    // the width.
    for (const char* c = text; c && *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < FT_GLYPHS)
            width += f->advance[byte];
    }
    // Scalable advances are multiplied by the handle's scale. Example: two advances of 600 at
    // scale 0.02 give a width of 24. Bitmap widths and line heights are used unscaled.
    if (f->scalable) {
        size[0] = clampToInt(float(width) * ft->scale);
        size[1] = clampToInt(float(f->lineHeight) * ft->scale);
    } else {
        size[0] = clampToInt(double(width));
        size[1] = f->lineHeight;
    }
    return 0;
}

int ftFontScalable(FNT_FONT_STRUCT* ft)
{
    // A null handle counts only as a warning. The result is the cached font's scalable flag, or a
    // negative error.
    const int checked = ftiCheckFont(ft, "ftFontScalable", FT_CHECK_NULL_AS_WARNING);
    if (checked != 0)
        return checked;
    return ftiFont(ft->font)->scalable;
}
