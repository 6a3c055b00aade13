/*
 * Turns a stroke-font table into one flat point list. For each code 0 to 127 it also keeps the
 * strokes, as ranges of that list and as copies of their points. The immediate path draws those
 * ranges from the font's own vertex array and moves each character with an "offset" uniform. The
 * baked path copies transformed points into a TextBatch, which render() uploads when dirty and
 * then draws. Building happens once, lazily through build(), and the GL upload of the flat list
 * waits until glObjectsReady() holds.
 */
#include "OpenGL/FontSupport.h"
#include "OpenGL/VectorFont.h"

#include "OpenGL/GlHandler.h"
#include "OpenGL/GlResources.h"
#include "OpenGL/MatrixStack.h"

namespace ZOLT {
namespace OpenGL {

using ZOLT::Math::Matrix4;
using ZOLT::Math::Vector3;
using ZOLT::Math::Vector4;

namespace {

enum StrokeOp : std::int32_t { EndOfTable = 0, Point = 1, EndOfStroke = 2, EndOfCharacter = 3 };

} // namespace

VectorFont::VectorFont() = default;

// clear() makes GL calls here, so the object should be destroyed while the context is current.
VectorFont::~VectorFont() { clear(); }

void VectorFont::vectorFontInit(CHARSET_STRUCT* charset)
{
    if (!m_built) {
        // Returns before m_built is set, so a later call with a valid set can still build.
        if (!charset || !charset->chars)
            return;
        m_pointCounter = 0;
        // Set before the walk, so later calls, with this set or any other, only retry the upload.
        m_built = true;
        m_charset = charset;
        CHARDEF_STRUCT* records = charset->chars;
        for (int code = 0; code < charset->count; ++code)
            records = drawChar(code, records);
    }

    // The strokes are built once; their GL copy waits for a context in
    // which the GL layer started.
    if (m_vertexArray != 0 || !glObjectsReady())
        return;
    GLuint noCoordinates = 0;
    // Positions only: no texture-coordinate buffer or list is passed.
    fillTexturedArrays(m_vertexArray, m_vertexBuffer, m_glyphVertices, noCoordinates, {});
    unbindArrays();
}

CHARDEF_STRUCT* VectorFont::drawChar(int code, CHARDEF_STRUCT* records)
{
    CharacterLine stroke;
    stroke.first = m_pointCounter;
    // A set may hold more characters than there are lists: those are walked
    // over but not kept.
    std::vector<CharacterLine>* lines = code >= 0 && code < 128 ? &m_strokes[std::size_t(code)] : nullptr;
    for (CHARDEF_STRUCT* r = records;; ++r) {
        if (r->op == EndOfTable)
            return r; // a table that ends early: nothing is read past it
        // Unknown ops are skipped and add no point, so they move no stroke's first index.
        if (r->op != Point && r->op != EndOfStroke && r->op != EndOfCharacter)
            continue;
        const Vector3<float> point(r->x, r->y, 0);
        m_glyphVertices.push_back(point);
        stroke.points.push_back(point);
        ++m_pointCounter;
        if (r->op == Point)
            continue;
        // Trace: from a counter of 10, ops 1, 1, 2, 3 give a stroke at first 10 with 3 points and
        // one at 13 with 1 point, since the closing records are points too.
        stroke.count = static_cast<unsigned int>(stroke.points.size());
        if (lines)
            lines->push_back(std::move(stroke));
        stroke = CharacterLine();
        stroke.first = m_pointCounter;
        if (r->op == EndOfCharacter)
            return r + 1;
    }
}

void VectorFont::build() { vectorFontInit(strokeCharsetT2()); }

// Zero before anything is built, which puts every character at the same pen position.
float VectorFont::advance() const { return m_charset ? m_charset->metrics[6] : 0.0f; }

TextShift VectorFont::textShift(const std::string& text, Alignment alignment) const
{
    // Example: five bytes at an advance of 13.12016 give a width of 65.6008 against the height of
    // 15.97.
    return alignmentShift(alignment, static_cast<float>(text.size()) * advance(), static_cast<float>(TextHeight));
}

void VectorFont::renderFont(double x, double y, const std::string& text, double size, Alignment alignment)
{
    build();
    if (m_vertexArray == 0)
        return; // no GL layer in this context
    // Blending as every other draw of the layer blends (setting it here is
    // ours): smoothed strokes would otherwise depend on the last draw's.
    beginDraw(7, m_colour, m_vertexArray, 0);
    // Example: a size of 31.94 gives a scale of 2, so the 15.97-unit text height fills 31.94
    // units.
    const double scale = size / TextHeight;
    MatrixPush();
    MatrixTranslate(x, y, 0);
    MatrixScale(scale, scale, 1);
    MatrixActivate();
    MatrixPop();

    glEnable(GL_LINE_SMOOTH);
    glLineWidth(static_cast<GLfloat>(m_lineWidth));
    GlHandler* handler = GlHandler::instance();
    const TextShift shift = textShift(text, alignment);
    float pen = shift.dx;
    for (char c : text) {
        const int code = static_cast<signed char>(c);
        if (code < 0)
            continue;
        // Every character reuses the shared glyph vertices, shifted by the pen and the alignment.
        handler->setFloatVar("offset", pen, shift.dy, 0.0f);
        for (const CharacterLine& line : m_strokes[std::size_t(code)])
            glDrawArrays(GL_LINE_STRIP, static_cast<GLint>(line.first), static_cast<GLsizei>(line.count));
        pen += advance();
    }
    endDraw();
    reportGlErrors("VectorFont",
                   "void ZOLT::OpenGL::VectorFont::renderFont(double, double, const std::string&, double, Alignment)");
}

void VectorFont::renderFont(const std::string& text, double size, Alignment alignment)
{
    renderFont(0.0, 0.0, text, size, alignment);
    reportGlErrors("VectorFont", "void ZOLT::OpenGL::VectorFont::renderFont(const std::string&, double, Alignment)");
}

void VectorFont::addText(const std::string& text, Matrix4<float> matrix, double size, Alignment alignment)
{
    build();
    // The pen and the alignment shift are added in font units, then the point is scaled, then the
    // matrix applies; z is scaled too.
    const float scale = static_cast<float>(size / TextHeight);
    const TextShift shift = textShift(text, alignment);
    float pen = shift.dx;
    for (char c : text) {
        const int code = static_cast<signed char>(c);
        if (code < 0)
            continue;
        for (const CharacterLine& line : m_strokes[std::size_t(code)]) {
            for (const Vector3<float>& p : line.points)
                m_batch.add(transformAffine(matrix, (p.x() + pen) * scale, (p.y() + shift.dy) * scale, p.z() * scale));
            // Ends each stroke so the line-strip draw does not join it to the next one.
            m_batch.endStrip();
        }
        pen += advance();
    }
    // Marks the batch so the next render() uploads it.
    m_batch.setDirty();
}

void VectorFont::render()
{
    if (!m_batch.drawable())
        return;
    if (m_batch.dirty())
        setData();
    beginDraw(7, m_colour, 0, 0);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(static_cast<GLfloat>(m_lineWidth));
    // The batch points are already placed, so the per-character offset is zeroed.
    GlHandler::instance()->setFloatVar("offset", 0.0f, 0.0f, 0.0f);
    MatrixActivate();
    m_batch.draw(GL_LINE_STRIP);
    glDisable(GL_LINE_SMOOTH);
    endDraw();
    reportGlErrors("VectorFont", "void ZOLT::OpenGL::VectorFont::render()");
}

void VectorFont::setData() { m_batch.upload(); }

void VectorFont::clearVertex() { m_batch.clear(); }

void VectorFont::setColor(Vector4<float> colour) { m_colour = colour; }

void VectorFont::setLineWidth(double width) { m_lineWidth = width; }

void VectorFont::clear()
{
    // m_built stays set, so the strokes are not built again.
    deleteVertexArray(m_vertexArray);
    deleteBuffer(m_vertexBuffer);
    m_batch.release();
}

} // namespace OpenGL
} // namespace ZOLT
