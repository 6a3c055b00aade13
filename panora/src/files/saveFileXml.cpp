// The XML view file writer: document, header, data sources and the
// definitions the geometry refers to (the geometry: saveGeometryXml.cpp).
#include "files/viewFileXml.h"

#include "elements/circle.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "elements/utility.h"
#include "files/xmlForms.h"
#include "files/xmlWriterState.h"
#include "sources/dataType.h"
#include "util/Base64.h"
#include "util/stipple.h"
#include "view/rev.h"

#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// A parameter slot's text; "" for a slot without one.
std::string slotText(const DD_PARAMETER_STRUCT& slot)
{
    // A null text or a size below 1 yields "", so unused slots read back as empty.
    if (!slot.text || slot.size < 1)
        return std::string();
    return xmlTextFromModel(slot.text, static_cast<std::size_t>(slot.size));
}

// ivalue and svalue of slot `index` of an array, 0 and "" past its end.
XmlElement parameterElement(const char* name, const DD_PARAMETER_STRUCT* para, int index)
{
    XmlElement element(name);
    // Slots are read only below pxiParameterCount. Asking for more slots than the array holds
    // writes ivalue 0 and svalue "" instead of reading past the end, and a null array gives the
    // same defaults.
    const bool present = para && index < pxiParameterCount(para);
    element.setAttributeInt("ivalue", present ? para[index].value : 0);
    element.setAttributeString("svalue", present ? slotText(para[index]) : std::string());
    return element;
}

// Appends one datasource element per list entry, in list order. Each holds nPara datasource-para
// children and one datasource-var child per variable, and each variable holds nVarPara parameter
// children. A null list leaves data without children.
void saveSources(DD_DATA_TYPE_STRUCT* sources, XmlElement& data)
{
    for (DD_DATA_TYPE_STRUCT* source = sources; source; source = source->next) {
        XmlElement element("datasource");
        element.setAttributeString("name", "DatasourceName");
        element.setAttributeInt("id", source->type);
        // The counts are written as stored, even where the parameter array is shorter;
        // parameterElement fills those slots with defaults.
        element.setAttributeInt("nr-data-para", source->nPara);
        element.setAttributeInt("nr-var-para", source->nVarPara);
        for (int i = 0; i < source->nPara; ++i) {
            XmlElement para = parameterElement("datasource-para", source->para, i);
            element.appendElement(para);
        }
        for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
            XmlElement var("datasource-var");
            var.setAttributeInt("type", variable->type);
            var.setAttributeString("name", xmlTextFromModel(variable->name, sizeof variable->name));
            var.setAttributeString("default", xmlTextFromModel(variable->defaultValue, sizeof variable->defaultValue));
            for (int j = 0; j < source->nVarPara; ++j) {
                XmlElement para = parameterElement("datasource-var-para", variable->para, j);
                var.appendElement(para);
            }
            element.appendElement(var);
        }
        data.appendElement(element);
    }
}

// The stroke definition of a record with the shapes' style fields, and
// its pattern definition.
template <class Record>
void saveShapeStroke(XmlElement& definition, Record* r)
{
    // The id lands in r->strokeStyleId, which the geometry pass later writes as the element's
    // stroke-style.
    saveStroke(definition, r->lineStyle, r->stippleFactor, r->stipplePattern, &r->strokeStyleId);
}

// For records with both an outline and a fill: the stroke is registered first, then the fill
// pattern, and both ids are stored back into the record.
template <class Record>
void saveShapeStyle(XmlElement& definition, Record* r)
{
    saveShapeStroke(definition, r);
    savePattern(definition, r->pattern, r->patternBits, &r->fillStyleId);
}

// The picture of an image; an empty one when its texture keeps no pixels,
// so that the element still reads back as a picture.
void saveImageOf(XmlElement& definition, IMAGE_STRUCT* image)
{
    // A null texture record and a texture without pixels both take the empty branch.
    const TEXTURE_STRUCT* texture = txRecord(image->texture);
    if (texture && texture->pixels)
        saveImage(definition, texture->width, texture->height, texture->pixels, &image->bitmapId);
    else
        saveImage(definition, 0, 0, nullptr, &image->bitmapId);
}

// The zlib stream of the pixels in Base64; false when it cannot be made.
bool packPicture(const unsigned char* rgba, std::size_t n, std::string& text)
{
    // Every failure path returns false instead of throwing, including allocation failure in the
    // vector or the string. This lets saveImage flag the save as failed and carry on.
    try {
        // compressBound gives the worst-case output size; compress then lowers packedSize to the
        // number of bytes it actually wrote.
        uLongf packedSize = compressBound(static_cast<uLong>(n));
        std::vector<unsigned char> packed(packedSize);
        if (compress(packed.data(), &packedSize, rgba, static_cast<uLong>(n)) != Z_OK)
            return false;
        Base64 base64;
        // Base64 takes int sizes, so a compressed stream above INT_MAX is refused as size -1
        // rather than cut short by the cast.
        const int size = packedSize <= uLongf(INT_MAX) ? base64.getSize(static_cast<int>(packedSize)) : -1;
        if (size < 0)
            return false;
        text.resize(static_cast<std::size_t>(size));
        // The string is sized by getSize and then trimmed to the length encode reports, so text
        // holds exactly the encoded characters.
        text.resize(static_cast<std::size_t>(base64.encode(packed.data(), &text[0], static_cast<int>(packedSize), 0)));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Post-increments, so after saveViewXml resets the counter the ids run 1, 2, 3 and so on. One
// counter serves strokes, patterns, images and fonts, so no two definitions of one save share an
// id.
int nextId()
{
    return xmlWriterState().uniquex++;
}

} // namespace

// A single writer state, built on the first call and used by both writer files. saveViewXml resets
// its counter, flag, caches and offsets during each save.
XmlWriterState& xmlWriterState()
{
    static XmlWriterState state;
    return state;
}

// Registers one stroke definition per distinct (factor, pattern) pair and stores its id through
// id. A repeated pair only receives the earlier id and appends nothing. Always returns 0.
int saveStroke(XmlElement& definition, int lineStyle, int factor, unsigned short pattern, int* id)
{
    // For styles up to 9, the caller's factor and pattern are replaced by those getLineStipple
    // gives for the style.
    if (lineStyle <= 9) {
        uint16_t standard = 0xFFFF;
        getLineStipple(lineStyle, &factor, &standard);
        pattern = standard;
    }
    auto& styles = xmlWriterState().lineStyles;
    // The key uses the final factor and pattern, so a custom stipple equal to a standard one maps
    // to the same id.
    const auto key = std::make_pair(static_cast<long long>(factor), static_cast<unsigned>(pattern));
    const auto known = styles.find(key);
    if (known != styles.end()) {
        *id = known->second;
        return 0;
    }
    *id = styles[key] = nextId();
    XmlElement stroke("stroke");
    stroke.setAttributeString("name", "StrokeName");
    stroke.setAttributeInt("id", *id);
    stroke.setAttributeInt("factor", factor);
    stroke.setAttributeHex("data", pattern);
    definition.appendElement(stroke);
    return 0;
}

// Patterns are deduplicated by the MD5 of their PX_PATTERN_BYTES bytes, so equal bits from
// different records share one pattern element and id.
int savePattern(XmlElement& definition, int pattern, const unsigned char* bits, int* id)
{
    // Pattern numbers up to 64 take their bits from getPattern and ignore the bits passed in;
    // higher numbers use the record's own bits.
    if (pattern <= 64)
        bits = getPattern(static_cast<unsigned>(pattern));
    Md5 md5;
    const Md5Hash key = md5.getMd5(bits, PX_PATTERN_BYTES);
    auto& patterns = xmlWriterState().patterns;
    const auto known = patterns.find(key);
    if (known != patterns.end()) {
        *id = known->second;
        return 0;
    }
    *id = patterns[key] = nextId();
    Base64 base64;
    char text[176];
    const int length = base64.encode(bits, text, PX_PATTERN_BYTES, 0);
    XmlElement element("pattern");
    element.setAttributeString("name", "PatternName");
    element.setAttributeInt("id", *id);
    element.setAttributeString("data", std::string(text, static_cast<std::size_t>(length)));
    definition.appendElement(element);
    return 0;
}

// Bitmaps are deduplicated by the MD5 of their pixel bytes and written zlib-compressed in Base64.
int saveImage(XmlElement& definition, int width, int height, const unsigned char* rgba, int* id)
{
    size_t n = 0;
    static const unsigned char kNoPixels[1] = {0};
    // A null pixel pointer, or a size txPictureBytes cannot give, is saved as an empty picture. n
    // becomes 0 and rgba points at a static byte so the hash call gets a non-null pointer; with n
    // at 0, all such pictures hash alike and share one id.
    if (!rgba || !txPictureBytes(width, height, &n)) {
        n = 0;
        rgba = kNoPixels;
    }
    Md5 md5;
    const Md5Hash key = md5.getMd5(rgba, n);
    auto& images = xmlWriterState().images;
    const auto known = images.find(key);
    if (known != images.end()) {
        *id = known->second;
        return 0;
    }
    *id = images[key] = nextId();

    std::string text;
    // A compression failure marks the whole save as failed. The bitmap element is still appended
    // with empty data, so its id stays defined for the geometry.
    if (n > 0 && !packPicture(rgba, n, text))
        xmlWriterState().failed = true;
    XmlElement element("bitmap");
    element.setAttributeString("name", "BitmapName");
    element.setAttributeInt("id", *id);
    element.setAttributeString("path", "BitmapPath");
    // An empty picture is written as 0 x 0 whatever size was passed in.
    element.setAttributeInt("width", n > 0 ? width : 0);
    element.setAttributeInt("height", n > 0 ? height : 0);
    element.setAttributeString("compression", "zlib");
    element.setAttributeString("data", text);
    definition.appendElement(element);
    return 0;
}

// Takes the font from a text record, or from a graph record when text is null. The key joins type,
// family, size and the bold, italic and underline flags. For example, type 3, family "Sans", size
// 12, style 6 and no underline give "3 Sans 12 1 1 0".
int saveFont(XmlElement& definition, TEXT_STRUCT* text, GRAPH_STRUCT* graph, int* id)
{
    const char* familyField = text ? text->fontFamily : graph->fontFamily;
    const std::string family = xmlTextFromModel(familyField, sizeof text->fontFamily);
    const int style = text ? text->fontStyle : graph->fontStyle;
    // Style value 2 marks bold and 4 marks italic; other bits do not reach the file, so style 6 is
    // bold and italic.
    const bool bold = (style & 2) != 0, italic = (style & 4) != 0;
    // Graph records have no underline field and are never underlined, and their type in the key is
    // 0.
    const bool underline = text && text->fontUnderline != 0;
    const int size = text ? text->fontSize : graph->fontSize;
    const std::string key = std::to_string(text ? text->fontType : 0) + " " + family + " " + std::to_string(size) +
                            (bold ? " 1" : " 0") + (italic ? " 1" : " 0") + (underline ? " 1" : " 0");
    auto& fonts = xmlWriterState().fonts;
    const auto known = fonts.find(key);
    if (known != fonts.end()) {
        *id = known->second;
        return 0;
    }
    *id = fonts[key] = nextId();
    XmlElement font("font");
    font.setAttributeString("name", "FontName");
    font.setAttributeInt("id", *id);
    font.setAttributeString("type", "truetype");
    font.setAttributeString("family", family);
    font.setAttributeInt("size", size);
    font.setAttributeBool("bold", bold);
    font.setAttributeBool("italic", italic);
    font.setAttributeBool("underline", underline);
    definition.appendElement(font);
    return 0;
}

// Registers the definitions an element's geometry refers to and writes the ids back into its type
// record. It must run before elementSaveXml, which reads those ids. A null element is ignored, and
// 0 is always returned.
int definitionSaveXml(ELEMENT_STRUCT* element, XmlElement& definition)
{
    if (!element)
        return 0;
    void* record = element->typeRecord;
    switch (element->type) {
    case ELEMENT_GRAPH: {
        // A graph needs its grid stroke and its label font.
        auto* g = static_cast<GRAPH_STRUCT*>(record);
        saveStroke(definition, g->gridLineStyle, g->gridStippleFactor, g->gridStipplePattern, &g->gridStyleId);
        saveFont(definition, nullptr, g, &g->fontId);
        break;
    }
    case ELEMENT_RECT:
        saveShapeStyle(definition, static_cast<RECT_STRUCT*>(record));
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        saveShapeStyle(definition, static_cast<POLY_STRUCT*>(record));
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        saveShapeStyle(definition, static_cast<CIRCLE_STRUCT*>(record));
        break;
    case ELEMENT_TEXT:
    case ELEMENT_TEXT_OLD: {
        auto* t = static_cast<TEXT_STRUCT*>(record);
        saveShapeStyle(definition, t);
        saveFont(definition, t, nullptr, &t->fontId);
        break;
    }
    // A line has a stroke but no fill, so only the stroke is registered.
    case ELEMENT_LINE:
        saveShapeStroke(definition, static_cast<LINE_STRUCT*>(record));
        break;
    case ELEMENT_IMAGE: {
        auto* image = static_cast<IMAGE_STRUCT*>(record);
        // An image has a fill pattern and a bitmap but no stroke definition.
        savePattern(definition, image->pattern, image->patternBits, &image->fillStyleId);
        saveImageOf(definition, image);
        break;
    }
    case ELEMENT_GROUP:
        // Groups register nothing themselves; their members are visited recursively.
        for (ELEMENT_STRUCT* member = element->children; member; member = member->next)
            definitionSaveXml(member, definition);
        break;
    default:
        break;
    }
    // After the type-specific part, every band of every action's line-style thresholds gets a
    // stroke definition; this includes a group's own actions.
    for (ACTION_STRUCT* action = element->actions; action; action = action->next)
        for (TH_STRUCT* th = action->thLineStyle.list; th; th = th->next)
            saveStroke(definition, th->value, th->stippleFactor, th->stipplePattern, &th->strokeStyleId);
    return 0;
}

// Writes the whole view file: header, an empty editor, data sources, the deduplicated definitions,
// then the geometry. Returns 0 on success, and -1 for a null file name, a failed write or any
// failure flagged during the save.
int saveViewXml(const char* fileName, ELEMENT_STRUCT* elements, DD_DATA_TYPE_STRUCT* sources,
                const XmlViewPage& page)
{
    if (!fileName)
        return -1;
    XmlWriterState& state = xmlWriterState();
    XmlDocument document;
    // Ids restart at 1 and the failure flag is cleared for each save.
    state.uniquex = 1;
    state.failed = false;

    XmlElement root("Plexa2D");
    const int release = PGet_releasenr();
    // The release number splits into hundreds and remainder; for example, 305 gives "3.5" and 1012
    // gives "10.12".
    root.setAttributeString("version", std::to_string(release / 100) + "." + std::to_string(release % 100));

    XmlElement header("header");
    header.setAttributeString("date", "24.05.2008");
    header.setAttributeString("name", fileName);
    header.setAttributeDouble("x", page.x);
    header.setAttributeDouble("y", page.y);
    header.setAttributeDouble("width", page.width);
    header.setAttributeDouble("height", page.height);
    header.setAttributeColor("pagecolor", Color(page.color[0], page.color[1], page.color[2], 1.0f));
    root.appendElement(header);

    XmlElement editor("editor");
    root.appendElement(editor);

    XmlElement data("data");
    saveSources(sources, data);
    root.appendElement(data);

    // The caches are emptied so that ids from an earlier save are never reused.
    state.lineStyles.clear();
    state.patterns.clear();
    state.images.clear();
    state.fonts.clear();
    XmlElement definition("definition");
    // This pass must come before the geometry pass, because it fills the id fields that the
    // geometry writes.
    for (ELEMENT_STRUCT* element = elements; element; element = element->next)
        definitionSaveXml(element, definition);
    root.appendElement(definition);

    // Group offsets start at zero, so top-level coordinates are written as stored.
    state.wx = state.wy = 0.0;
    XmlElement geometry("geometry");
    for (ELEMENT_STRUCT* element = elements; element; element = element->next)
        elementSaveXml(element, geometry);
    root.appendElement(geometry);

    document.appendElement(root);
    const bool written = document.write(fileName);
    // A compression failure does not stop the write, so the file can exist while -1 is returned.
    return written && !state.failed ? 0 : -1;
}
