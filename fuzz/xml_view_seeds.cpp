// Writes the seed corpora of the XML view file and symbol file targets:
//   xml_view_seeds <corpus folder>
// xml_view/: a definition with every element kind, an action of every
// kind, shared styles, a picture and data sources, written by the runtime's
// own writer; the same cut short at several places; nesting at and beyond
// the group limit; bitmaps that do not hold their pixels; counts beyond
// the children; paths; colours and numbers in odd forms.
// symbol/: symbol files of every keyword, broken lines, long words and
// chained polygon edges.
#include "SeedFile.h"

#include "elements/button.h"
#include "elements/circle.h"
#include "elements/coord.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/scissor.h"
#include "elements/text.h"
#include "files/viewFileXml.h"
#include "view/pxView.h"
#include "sources/dataType.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes an element of the given type, copies the name into its fixed buffer (snprintf cuts a
// longer name short and always terminates it) and appends it to the list; when the element cannot
// be made it returns nullptr and appends nothing.
ELEMENT_STRUCT* add(ELEMENT_STRUCT** list, int type, const char* name)
{
    ELEMENT_STRUCT* e = elementCreate(type);
    if (!e)
        return nullptr;
    std::snprintf(e->name, sizeof e->name, "%s", name);
    elementAppend(e, list);
    return e;
}

// Fills the four corners of an axis-aligned box in the order (x0,y0), (x0,y0+h), (x0+w,y0+h),
// (x0+w,y0); the rectangle below passes 0, 0, 20, 10 and gets x 0, 0, 20, 20 and y 0, 10, 10, 0.
void setQuad(float (&x)[4], float (&y)[4], float x0, float y0, float w, float h)
{
    const float xs[4] = {x0, x0, x0 + w, x0 + w}, ys[4] = {y0, y0 + h, y0 + h, y0};
    std::memcpy(x, xs, sizeof xs);
    std::memcpy(y, ys, sizeof ys);
}

// Appends one action for each type value 0 through 26, 27 in all, each named v0, v1 and so on, and
// gives each of its five threshold groups two thresholds: low 0 with value 2, then low 10 with
// value 3.
void addActions(ELEMENT_STRUCT* e)
{
    for (int kind = 0; kind <= 26; ++kind) {
        ACTION_STRUCT* a = createAction();
        a->type = kind;
        std::snprintf(a->varName, sizeof a->varName, "v%d", kind);
        for (TH_GROUP* g : {&a->thColor, &a->thLineWidth, &a->thLineStyle, &a->thVisible, &a->thBlink}) {
            for (int i = 0; i < 2; ++i) {
                TH_STRUCT* th = createTh();
                th->low = float(i * 10);
                th->value = i + 2;
                appendTh(&g->list, th);
            }
        }
        // Only the visibility action keeps its thresholds switched on, so both settings of the
        // flag reach the writer.
        a->noThreshold = kind == ACTION_VISIBLE ? 0 : 1;
        appendAction(&e->actions, a);
    }
}

void buildModel(ELEMENT_STRUCT** list, DD_DATA_TYPE_STRUCT** sources)
{
    // add only appends, so every element put into a children list gets its parent pointer set by
    // hand right after.
    ELEMENT_STRUCT* group = add(list, ELEMENT_GROUP, "group");
    ELEMENT_STRUCT* text = add(&group->children, ELEMENT_TEXT, "text");
    // The text mixes a control byte with characters that have a special meaning in XML, so the
    // writer's escaping is in the seed.
    std::snprintf(static_cast<TEXT_STRUCT*>(text->typeRecord)->text, 256, "%s", "Oel \x01 <&>");
    text->parent = group;
    ELEMENT_STRUCT* inner = add(&group->children, ELEMENT_GROUP, "inner");
    inner->parent = group;
    ELEMENT_STRUCT* line = add(&inner->children, ELEMENT_LINE, "line");
    line->parent = inner;
    static_cast<LINE_STRUCT*>(line->typeRecord)->x2 = 30.0f;
    static_cast<LINE_STRUCT*>(line->typeRecord)->lineStyle = 5;
    for (ELEMENT_STRUCT* e : {line, text, inner, group})
        e->setPickSticky(e);

    ELEMENT_STRUCT* rect = add(list, ELEMENT_RECT, "rect");
    auto* r = static_cast<RECT_STRUCT*>(rect->typeRecord);
    setQuad(r->x, r->y, 0, 0, 20, 10);
    r->pattern = 12;
    rect->setPickSticky(rect);
    addActions(rect);

    ELEMENT_STRUCT* polygon = add(list, ELEMENT_POLYGON, "polygon");
    // Four points: x is i*7 mod 5, which gives 0, 2, 4, 1, and y steps by 3, which gives 0, 3, 6,
    // 9.
    for (int i = 0; i < 4; ++i) {
        COORD_STRUCT* c = createCoord();
        c->x = float(i * 7 % 5);
        c->y = float(i * 3);
        appendCoord(&static_cast<POLY_STRUCT*>(polygon->typeRecord)->points, c);
    }
    polygon->setPickSticky(polygon);
    // The remaining kinds keep the defaults that elementCreate gives them.
    add(list, ELEMENT_POLYLINE, "polyline");
    add(list, ELEMENT_CIRCLE, "circle");
    add(list, ELEMENT_ARC, "arc");
    ELEMENT_STRUCT* image = add(list, ELEMENT_IMAGE, "image");
    auto* img = static_cast<IMAGE_STRUCT*>(image->typeRecord);
    setQuad(img->cornerX, img->cornerY, 50, 50, 8, 4);
    img->pixelWidth = 2;
    img->pixelHeight = 2;
    // 16 bytes for the 2 by 2 pixels set just above, four bytes each.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0};
    loadTextureFromData(pixels, img);
    add(list, ELEMENT_BUTTON, "button");
    add(list, ELEMENT_SCISSOR, "scissor");
    add(list, ELEMENT_SLIDER, "slider");
    add(list, ELEMENT_GRAPH, "graph");

    // A data source with two fixed and two variable parameters, a text in the first fixed one, and
    // two variables of types 0 and 10.
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    source->type = 5;
    source->nPara = 2;
    source->nVarPara = 2;
    std::snprintf(source->para[0].text, 64, "%s", "127.0.0.1");
    for (int v = 0; v < 2; ++v) {
        VARIABLE_STRUCT* var = createVariable(10);
        std::snprintf(var->name, sizeof var->name, "var%d", v);
        var->type = v * 10;
        appendVariable(&source->var, var);
    }
    appendDataType(sources, source);
}

// Writes the model with the runtime's XML writer to written.xml in the corpus folder and frees it
// before reading the file back, so only the bytes on disk are returned. The file stays behind as a
// seed itself. A file that cannot be opened yields empty text, which xmlSeeds counts as a failure.
std::string writtenDocument(const fs::path& folder)
{
    ELEMENT_STRUCT* list = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    buildModel(&list, &sources);
    XmlViewPage page;
    page.width = 640.0f;
    page.height = 480.0f;
    const fs::path path = folder / "written.xml";
    saveViewXml(path.string().c_str(), list, sources, page);
    elementDeleteAll(&list);
    delDataTypeAll(&sources, 0);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Puts the three sections in the order data, definition, geometry under a fixed header with width
// 100 and a page colour; a section left empty still appears as an empty element.
std::string wrap(const std::string& definitions, const std::string& geometry, const std::string& data = "")
{
    return "<?xml version=\"1.0\" ?><Plexa2D version=\"3.4\"><header width=\"100\" pagecolor=\"#102030ff\"/><data>" +
           data + "</data><definition>" + definitions + "</definition><geometry>" + geometry +
           "</geometry></Plexa2D>";
}

// Opens depth groups, each offset by x 1 and y -1, puts one line at the bottom and then closes
// them all; depth 2 gives group, group, line, inside the geometry section.
std::string nestedGroups(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<group x=\"1\" y=\"-1\">";
    text += "<line x2=\"5\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</group>";
    return wrap("", text);
}

bool xmlSeeds(const fs::path& folder)
{
    const std::string written = writtenDocument(folder);
    // ok is built with &= rather than &&, so every seed is still written after one of them fails,
    // and the result reports any failure.
    bool ok = !written.empty();
    // Each cut keeps the given percent of the written bytes, rounded down: a 2000-byte document
    // cut at 35 keeps its first 700 bytes.
    for (int percent : {10, 35, 60, 85, 99})
        ok &= writeSeed(folder, "cut-" + std::to_string(percent), written.substr(0, written.size() * percent / 100));
    ok &= writeSeed(folder, "groups-64", nestedGroups(64));
    ok &= writeSeed(folder, "groups-65", nestedGroups(65));
    // The bitmap seeds refer to bitmap id 1 from a rectangle: raw and short carry the same data
    // with widths 1 and 2, huge names zlib at 65535 by 65535, and negative gives negative sizes.
    // counts asks for 2147483647 fixed parameters, the largest 32-bit int, and -7 variable ones.
    // latin1 is not wrapped: it declares its encoding and carries a raw byte above 127 in a text.
    const struct {
        const char* name;
        std::string text;
    } seeds[] = {
        {"bitmap-raw", wrap("<bitmap id=\"1\" width=\"1\" height=\"1\" data=\"AQIDBA==\"/>", "<rect bitmap=\"1\"/>")},
        {"bitmap-short", wrap("<bitmap id=\"1\" width=\"2\" height=\"1\" data=\"AQIDBA==\"/>", "<rect bitmap=\"1\"/>")},
        {"bitmap-huge", wrap("<bitmap id=\"1\" width=\"65535\" height=\"65535\" compression=\"zlib\" "
                             "data=\"eJxjYGBgAAAABAAB\"/>",
                             "<rect bitmap=\"1\" mask=\"false\"/>")},
        {"bitmap-negative", wrap("<bitmap id=\"1\" width=\"-1\" height=\"-4\" data=\"AQIDBA==\"/>", "<rect bitmap=\"1\"/>")},
        {"pattern-unpadded", wrap("<pattern id=\"2\" data=\"" + std::string(172, '/') + "\"/>",
                                  "<polygon fill-style=\"2\" points=\"0 0 1 0 1 1\"/>")},
        {"counts", wrap("", "", "<datasource id=\"3\" nr-data-para=\"2147483647\" nr-var-para=\"-7\">"
                                "<datasource-para ivalue=\"1\" svalue=\"a\"/><datasource-var name=\"x\">"
                                "<datasource-var-para svalue=\"b\"/></datasource-var></datasource>")},
        {"path", wrap("<stroke id=\"1\" factor=\"99999\" data=\"0xfffffff\"/>",
                      "<path name=\"p\" stroke-style=\"1\" path=\"M 0 0 L 10 0 L 10 10 Z m 5 5 c 1 1 2 2 3 3\">"
                      "<action type=\"blink\"/></path><path path=\"A 1e308 1e308 0 1 1 1e308 0\"/>")},
        {"odd-values", wrap("<font id=\"1\" family=\"Arial\" size=\"-5\" bold=\"true\"/>",
                            "<text font=\"1\" x=\"1e999\" y=\"nan\" align=\"x\" matrix=\"1 2\" stroke=\"#f\"/>"
                            "<graph font=\"1\" samples=\"-1\" tick-width=\"1e30\" grid-style=\"0x7fffffff\"/>"
                            "<ellipse start=\"-1e40\" end=\"inf\" stroke=\"none\"/><button state=\"010\"/>"
                            "<line><action type=\"visible\" visible-value=\"0xffffffff\"><threshold type=\"blink\">"
                            "<threshold-value value=\"1e99\"/></threshold><action-para id=\"v\" filter=\"pt1\"/>"
                            "<action-para id=\"w\"/><action-para/></action></line>")},
        {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><Plexa2D><geometry><text text=\"\xd6l\"/>"
                   "</geometry></Plexa2D>"},
        {"not-xml", "Plexa2D <<< & >>>"},
    };
    for (const auto& seed : seeds)
        ok &= writeSeed(folder, seed.name, seed.text);
    return ok;
}

// Every seed but no-symbol contains head, and broken puts a junk line ending in CR LF before it.
// polygons chains three edges, each starting where the last one ended, then opens symbol 2 with a
// single edge. broken also holds a keyword line with trailing spaces, a line that stops after X2,
// a keyword in lower case, 32-bit extremes, a font number beyond 32 bits and colour values outside
// 0 to 255.
bool symbolSeeds(const fs::path& folder)
{
    const std::string head = "SYMBOL-NR. 1\nBEZUGSPUNKT_X 10 BEZUGSPUNK_Y -4\n";
    const struct {
        const char* name;
        std::string text;
    } seeds[] = {
        {"every-keyword",
         head + "VEKTOR\nX1 0 Y1 0 X2 10 Y2 0 RGB-Farbe 255 0 0 GESTRICHELT\n"
                "RECHTECK\nX1 -5 Y1 2 X2 5 Y2 8 RGB-Farbe 0 51 255 GEPUNKTET\n"
                "GEF. RECHTECK\nX1 0 Y1 0 X2 4 Y2 4 RGB-Farbe 0 255 0 STRICHPUNKT\n"
                "KREIS\nX1 3 Y1 4 RADIUS -50 RGB-Farbe 0 0 255 DURCHGEZOGEN\n"
                "KREIS_BOGEN\nX1 3 Y1 4 RADIUS 20 Winkelanfang[Grad] 270 Winkelende[GRAD] 90 RGB-Farbe 0 0 255\n"
                "TEXT\nX1 10 Y1 20 Font 3 RGB-Farbe 255 255 0 CHARACTER Oel\n"},
        {"polygons", head + "POLYGON\nX1 0 Y1 0 X2 10 Y2 0 RGB-Farbe 1 2 3 X\nPOLYGON\n"
                            "X1 10 Y1 0 X2 10 Y2 10 RGB-Farbe 1 2 3 X\nPOLYGON\nX1 10 Y1 10 X2 0 Y2 0 RGB-Farbe 1 2 3 X\n"
                            "SYMBOL-NR. 2\nPOLYGON\nX1 0 Y1 0 X2 1 Y2 1 RGB-Farbe 1 2 3 X\n"},
        {"broken", "junk\r\n" + head + "VEKTOR  \r\nX1 0 Y1 0 X2 1\nvektor\nTEXT\n"
                                       "X1 2147483647 Y1 -2147483648 Font 99999999999 RGB-Farbe -1 999 0 CHARACTER\n"
                                       "KREIS_BOGEN\nX1 0 Y1 0 RADIUS -2147483648 Winkelanfang[Grad] 2147483647 "
                                       "Winkelende[GRAD] -2147483648 RGB-Farbe 0 0 0\n"},
        {"long-word", head + "TEXT\nX1 0 Y1 0 Font 2 RGB-Farbe 0 0 0 CHARACTER " + std::string(3000, 'W') + "\n"},
        {"no-symbol", "VEKTOR\nX1 0 Y1 0 X2 1 Y2 0 RGB-Farbe 0 0 0 X\n"},
    };
    bool ok = true;
    for (const auto& seed : seeds)
        ok &= writeSeed(folder, seed.name, seed.text);
    return ok;
}

} // namespace

// Exits with 2 on a wrong argument count and with 1 when a folder or seed cannot be written;
// symbolSeeds runs only when xmlSeeds has reported success, since || stops at the first failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xml_view_seeds <corpus folder>\n");
        return 2;
    }
    // Text elements ask the font library for their fonts: set it up as a
    // view load does, or every text says the library is not initialised.
    pxiSetUpFonts();
    const fs::path root(argv[1]);
    std::error_code error;
    fs::create_directories(root / "xml_view", error);
    fs::create_directories(root / "symbol", error);
    if (error || !xmlSeeds(root / "xml_view") || !symbolSeeds(root / "symbol")) {
        std::fprintf(stderr, "xml_view_seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
