/*
 * Implements the test helpers: a scoped library start that expects a first initialisation and a
 * successful parse, and stdout capture through gtest. An independent FreeType face supplies the
 * glyphs and metrics that serve as the reference for the library's rendering. expectedAtlas
 * repeats the atlas packing from outline metrics so tests can compare sizes. Fixture writers
 * create BDF fonts and files on disk.
 */
#include "LettrixTestSupport.h"
#include "ftBuildin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace lettrixtest {

Library::Library(const std::vector<std::string>& directories, int level)
{
    ftSetDebugLevel(level);
    // 1 is the result of a first start, and a second start returns 0, so a Library expects the
    // library to be down when it is made.
    EXPECT_EQ(ftLibraryInit(), 1);
    for (const std::string& d : directories)
        EXPECT_EQ(ftLibraryAddPath(d.c_str()), 0);
    EXPECT_EQ(ftLibraryParseFonts(), 0);
}

Library::~Library()
{
    // A test may already have freed the library, and freeing again would report that it is not
    // initialised.
    if (ftLibrary.initialised)
        ftLibraryFree();
}

bool measureText(const char* family, int style, int size, const std::string& text, float& w, float& h)
{
    FNT_FONT_STRUCT* font = ftFontCreate(family, style, size);
    if (!font)
        return false;
    // ftFontStringMetric takes a writable buffer, so it gets a copy and the caller's string stays
    // as it was.
    std::string copy = text;
    int metric[2] = {0, 0};
    const bool measured = ftFontStringMetric(font, copy.data(), metric) == 0;
    ftFontFree(font);
    // w and h are set even when the measure fails, from whatever metric holds.
    w = float(metric[0]);
    h = float(metric[1]);
    return measured;
}

std::string captureStdout(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    // Flushed so output still buffered in stdout becomes part of the capture.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string shownMessage(int kind, const std::string& text)
{
    // Indexed like the library's kinds; each entry holds the colour code and prefix, and the reset
    // code that ftiMsg prints afterwards is appended to the text.
    static const char* const prefixes[] = {"\33[32mlibft INFO -> ", "\33[34mlibft WARNING -> ",
                                           "\33[31mlibft ERROR -> "};
    return prefixes[kind] + text + "\33[0m";
}

std::vector<uint8_t> buildinBytes(const std::string& name)
{
    // A linear search by array name; a missing name fails the test and yields no bytes.
    for (int i = 0; i < ftiBuildinFaceCount; ++i)
        if (name == ftiBuildinFaces[i].name)
            return std::vector<uint8_t>(ftiBuildinFaces[i].begin, ftiBuildinFaces[i].end);
    ADD_FAILURE() << "no compiled-in face " << name;
    return {};
}

OracleFace::OracleFace(const std::string& buildinName, int pixelSize)
    : OracleFace(buildinBytes(buildinName), pixelSize)
{
}

OracleFace::OracleFace(std::vector<uint8_t> bytes, int pixelSize) : bytes_(std::move(bytes))
{
    // A separate FreeType instance keeps the oracle apart from the library's own state. bytes_ is
    // a member because FreeType reads a memory face in place while it is open.
    if (FT_Init_FreeType(&library_) != 0
        || FT_New_Memory_Face(library_, bytes_.data(), FT_Long(bytes_.size()), 0, &face_) != 0) {
        ADD_FAILURE() << "FreeType does not open the face";
        return;
    }
    // A scalable face is sized to pixelSize; a bitmap face takes its first strike and ignores
    // pixelSize.
    if (FT_IS_SCALABLE(face_))
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize)), 0);
    else
        EXPECT_EQ(FT_Select_Size(face_, 0), 0);
}

OracleFace::~OracleFace()
{
    // The face is closed before its library.
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

bool OracleFace::glyph(unsigned long code, int flags, Glyph& out) const
{
    if (!face_ || FT_Load_Char(face_, code, flags) != 0)
        return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& b = slot->bitmap;
    out.width = int(b.width);
    out.rows = int(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The 26.6 advance is cut to whole pixels: 650 gives 10.
    out.advance = int(slot->advance.x / 64);
    out.pixels.assign(size_t(out.width) * size_t(out.rows), 0);
    for (int y = 0; y < out.rows; ++y) {
        // Rows are stepped by pitch. Mono rows are widened to 0 or 255 per pixel, most significant
        // bit first, and gray rows are copied as they are.
        const unsigned char* row = b.buffer + y * b.pitch;
        for (int x = 0; x < out.width; ++x) {
            uint8_t v = 0;
            if (b.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            else
                v = row[x];
            out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = v;
        }
    }
    return true;
}

bool OracleFace::metrics(unsigned long code, FT_Glyph_Metrics& out) const
{
    if (!face_ || FT_Load_Char(face_, code, FT_LOAD_FORCE_AUTOHINT) != 0)
        return false;
    out = face_->glyph->metrics;
    return true;
}

unsigned long slotCode(int slot)
{
    static const unsigned long german[] = {0xF6, 0xD6, 0xE4, 0xC4, 0xFC, 0xDC, 0xDF};
    // Slots 1 to 7 map back to their Latin-1 codes, so slot 3 gives 0xE4; any other slot is its
    // own code.
    return slot >= 1 && slot <= 7 ? german[slot - 1] : static_cast<unsigned long>(slot);
}

ExpectedAtlas expectedAtlas(const OracleFace& oracle, int wrap)
{
    ExpectedAtlas a;
    int x = 0;
    long top = 0, bottom = 0;
    for (int j = 0; j < 128; ++j) {
        FT_Glyph_Metrics m;
        int w = 0;
        if (oracle.metrics(slotCode(j), m)) {
            // Sizes are floored from 26.6 to pixels. A glyph that does not load counts as width 0
            // but still takes a 3-texel gap.
            w = int(m.width / 64);
            a.cellHeight = std::max(a.cellHeight, int(m.height / 64));
            top = std::max<long>(top, m.horiBearingY / 64);
            bottom = std::min<long>(bottom, (m.horiBearingY - m.height) / 64);
        }
        // A cell goes on the current row while the row stays under wrap, otherwise it starts a new
        // row. With wrap 256, x 250 and width 10, the total 263 is too wide, so rows becomes 2 and
        // x becomes 13.
        if (x + w + 3 < wrap) {
            x += w + 3;
        } else {
            ++a.rows;
            x = w + 3;
        }
    }
    // The cell height is the larger of the tallest glyph and the span from the highest top to the
    // deepest bottom.
    a.cellHeight = std::max(a.cellHeight, int(top - bottom));
    auto nextPower2 = [](int v) {
        int p = 1;
        while (p < v && p < 4096)
            p *= 2;
        return p;
    };
    // A single row is only as wide as its content rounded up to a power of two; more rows take the
    // full wrap.
    a.width = a.rows == 1 ? nextPower2(x) : wrap;
    a.height = nextPower2(a.rows * a.cellHeight);
    return a;
}

std::string bdfFont(const std::string& family, int pixelSize, char spacing)
{
    std::ostringstream s;
    // The FONT name carries the pixel size, ten times that as point size, and the spacing.
    // FAMILY_NAME is the name the catalogue keys the family by, before it adds its " [fixed]"
    // suffix.
    s << "STARTFONT 2.1\n"
      << "FONT -test-tiny-medium-r-normal--" << pixelSize << "-" << pixelSize * 10 << "-75-75-" << spacing
      << "-50-iso8859-1\n"
      << "SIZE " << pixelSize << " 75 75\n"
      << "FONTBOUNDINGBOX 5 9 0 -2\n"
      << "STARTPROPERTIES 9\n"
      << "FAMILY_NAME \"" << family << "\"\n"
      << "WEIGHT_NAME \"Medium\"\n"
      << "SLANT \"R\"\n"
      << "PIXEL_SIZE " << pixelSize << "\n"
      << "SPACING \"" << spacing << "\"\n"
      << "FONT_ASCENT 7\n"
      << "FONT_DESCENT 2\n"
      << "CHARSET_REGISTRY \"ISO8859\"\n"
      << "CHARSET_ENCODING \"1\"\n"
      << "ENDPROPERTIES\n"
      << "CHARS 2\n"
      << "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
      << "F8\nF8\nF8\nF8\nF8\nF8\nF8\nENDCHAR\n"
      << "STARTCHAR g\nENCODING 103\nSWIDTH 400 0\nDWIDTH 4 0\nBBX 3 5 0 -2\nBITMAP\n"
      << "E0\nA0\nE0\n20\nE0\nENDCHAR\n"
      << "ENDFONT\n";
    return s.str();
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // False when the file did not open or the write failed.
    return bool(out);
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    // Reads the whole file at once; the copy fails when the source does not open.
    content << in.rdbuf();
    return writeFile(to, content.str());
}

std::string dejaVuFace(const std::string& fileName)
{
    return "/usr/share/fonts/truetype/dejavu/" + fileName;
}

} // namespace lettrixtest
