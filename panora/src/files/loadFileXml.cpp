// The XML view file reader: document, header, data sources, definitions
// and how the geometry resolves their ids (the geometry:
// loadGeometryXml.cpp).
#include "files/viewFileXml.h"

#include "elements/texture.h"
#include "elements/utility.h"
#include "files/xmlForms.h"
#include "files/xmlReaderState.h"
#include "sources/dataType.h"
#include "util/dlist.h"
#include "util/Base64.h"
#include "util/alloc.h"
#include "util/log.h"
#include "util/stipple.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Deflate packs at most 1032 bytes into one: a picture claiming more per
// byte of its text cannot be inflated from it, and is refused before its
// buffer is allocated.
constexpr std::size_t kMaxInflateRatio = 1032;

// Counts only the direct children whose name equals name, so it is 0 for a parent with none;
// dataLoadXml uses it to cap the counts the file claims.
int countChildren(const XmlElement& parent, const char* name)
{
    int count = 0;
    for (XmlElement child = parent.firstElement(); child.valid(); child = child.nextElement())
        count += child.name() == name;
    return count;
}

// Fills a fixed parameter slot in place. The text is copied only when the slot already has a
// buffer of positive size, so a slot without one keeps its value and drops the text.
void setSlot(DD_PARAMETER_STRUCT& slot, const XmlElement& element)
{
    slot.value = element.getAttributeInt("ivalue");
    if (slot.text && slot.size > 0)
        xmlTextToModel(element.getAttributeString("svalue"), slot.text, static_cast<std::size_t>(slot.size));
}

// A variable parameter's text gets a buffer of its own length (and 12).
void setVariableSlot(DD_PARAMETER_STRUCT& slot, const XmlElement& element)
{
    slot.value = element.getAttributeInt("ivalue");
    const std::string text = element.getAttributeString("svalue");
    // The buffer is sized from the text itself, for example an svalue of "abc" gets 15 bytes, so
    // the copy always has room.
    const std::size_t size = text.size() + 12;
    char* buffer = static_cast<char*>(pxiAlloc(size));
    // On a failed allocation the slot keeps its old text and size, although its value has already
    // been replaced.
    if (!buffer)
        return;
    xmlTextToModel(text, buffer, size);
    // The old buffer is freed only after the new one is filled, so a failure above leaves the
    // slot's text intact.
    std::free(slot.text);
    slot.text = buffer;
    slot.size = static_cast<int32_t>(size);
}

// Builds one variable with nVar parameters taken from its first nVar datasource-var-para children
// in order. For example, nVar 3 with five such children reads the first three, and extra or
// differently named children are ignored.
VARIABLE_STRUCT* loadVariable(const XmlElement& element, int nVar)
{
    // Every variable gets at least ten parameter slots, even when nVar is 0.
    VARIABLE_STRUCT* variable = createVariable(std::max(nVar, 10));
    if (!variable)
        return nullptr;
    variable->nPara = nVar;
    variable->type = element.getAttributeInt("type");
    xmlTextToModel(element.getAttributeString("name"), variable->name);
    xmlTextToModel(element.getAttributeString("default"), variable->defaultValue);
    int j = 0;
    for (XmlElement para = element.firstElement(); para.valid() && j < nVar; para = para.nextElement())
        if (para.name() == "datasource-var-para")
            setVariableSlot(variable->para[j++], para);
    return variable;
}

void loadStroke(const XmlElement& e)
{
    // Indexing by id creates the entry for a new id, and a later stroke with the same id
    // overwrites the earlier one.
    XmlStrokeDefinition& stroke = xmlReaderState().strokes[e.getAttributeInt("id")];
    // The factor as the upper half of a 32-bit key read back signed.
    stroke.factor = static_cast<int16_t>(static_cast<uint16_t>(e.getAttributeInt("factor") & 0xFFFF));
    // Only the low 16 bits of data are kept, so 0x1F0F0 becomes the pattern 0xF0F0.
    stroke.pattern = static_cast<uint16_t>(e.getAttributeInt("data") & 0xFFFF);
}

void loadPattern(const XmlElement& e)
{
    const std::string text = e.getAttributeString("data");
    Base64 base64;
    // An unpadded last group of the 172 characters writes a 129th byte.
    unsigned char scratch[PX_PATTERN_BYTES + 1] = {};
    // Text beyond the pattern's character count is ignored. A shorter text leaves the rest of
    // scratch zero, because it was zero-initialised.
    const int length = std::min(static_cast<int>(text.size()), base64.getSize(PX_PATTERN_BYTES));
    base64.decode(text.data(), scratch, length, static_cast<int>(sizeof scratch));
    auto& bits = xmlReaderState().patterns[e.getAttributeInt("id")];
    // Only the first PX_PATTERN_BYTES bytes are kept, which drops the spare byte an unpadded group
    // may write.
    std::copy(scratch, scratch + PX_PATTERN_BYTES, bits.begin());
}

// The pixels of a "bitmap": exactly width x height x 4 bytes, raw or
// inflated; false (and a warning) for anything else.
bool decodePicture(const XmlElement& e, XmlPictureDefinition& picture)
{
    const int id = e.getAttributeInt("id");
    picture.width = e.getAttributeInt("width");
    picture.height = e.getAttributeInt("height");
    std::size_t n = 0;
    // txPictureBytes both checks the size and yields n, the byte count the pixels must fill, so
    // nothing is decoded for a bitmap without a valid size.
    if (!txPictureBytes(picture.width, picture.height, &n)) {
        logMsg(PX_LOG_WARNING, "Load: bitmap %d has no valid size %d x %d\n", id, picture.width, picture.height);
        return false;
    }
    const std::string text = e.getAttributeString("data");
    // Four base64 characters give at most three bytes, plus three for an unpadded tail; for
    // example, an 8-character text gets a 9-byte buffer.
    std::vector<uint8_t> decoded(text.size() / 4 * 3 + 3);
    Base64 base64;
    const int count = base64.decode(text.data(), decoded.data(), static_cast<int>(text.size()),
                                    static_cast<int>(decoded.size()));
    // A negative count is a failed decode, and the buffer is then left at full size but never
    // used.
    if (count >= 0)
        decoded.resize(static_cast<std::size_t>(count));
    bool ok = count >= 0;
    if (ok && e.getAttributeString("compression") == "zlib") {
        // For example, a 100 x 100 picture has n = 40000, so its decoded stream must hold at least
        // 40000 / 1032 = 38 bytes before 40000 bytes are allocated.
        ok = n / kMaxInflateRatio <= decoded.size();
        if (ok) {
            picture.rgba.resize(n);
            uLongf size = static_cast<uLongf>(n);
            // Inflation must both succeed and fill exactly n bytes, so a stream that inflates to
            // fewer bytes is refused.
            ok = uncompress(picture.rgba.data(), &size, decoded.data(), static_cast<uLong>(decoded.size())) == Z_OK &&
                 size == n;
        }
    } else if (ok) {
        // Raw pixels must match n exactly. The swap happens even on a mismatch, and the pixels are
        // then cleared below.
        ok = decoded.size() == n;
        picture.rgba.swap(decoded);
    }
    // No partial pixels survive a failure.
    if (!ok) {
        picture.rgba.clear();
        logMsg(PX_LOG_WARNING, "Load: bitmap %d does not hold %d x %d pixels\n", id, picture.width, picture.height);
    }
    return ok;
}

// A bitmap that fails to decode is removed from the table. An earlier good bitmap with the same id
// in this block is removed with it, and readPicture later reports the id as missing.
void loadPicture(const XmlElement& e)
{
    XmlPictureDefinition picture;
    auto& pictures = xmlReaderState().pictures;
    const int id = e.getAttributeInt("id");
    if (decodePicture(e, picture))
        pictures[id] = std::move(picture);
    else
        pictures.erase(id);
}

void loadFont(const XmlElement& e)
{
    XmlFontDefinition& font = xmlReaderState().fonts[e.getAttributeInt("id")];
    // Any type other than "truetype", including a missing one, is stored as 1.
    font.type = e.getAttributeString("type") == "truetype" ? 0 : 1;
    char family[64];
    // The family passes through a 64-byte buffer before it is held as a string.
    xmlTextToModel(e.getAttributeString("family"), family);
    font.family = family;
    font.size = e.getAttributeInt("size");
    font.bold = e.getAttributeBool("bold");
    font.italic = e.getAttributeBool("italic");
    font.underline = e.getAttributeBool("underline");
}

} // namespace

// One function-local state is shared by every reader in the process. It is built on the first call
// and holds the definitions, group offsets and depth flags that the geometry resolves against.
XmlReaderState& xmlReaderState()
{
    static XmlReaderState state;
    return state;
}

void xmlReaderReset()
{
    XmlReaderState& state = xmlReaderState();
    // Assigning a default-constructed state returns every member to its default, including tooDeep
    // and the offsets.
    state = XmlReaderState();
}

// Copies the stroke for id, where indexing creates a default entry for an unknown id. It then
// looks for the first of the standard styles 0 to 9 whose factor and pattern both match; lineStyle
// stays 100 when none matches.
void calcStroke(int id, int* factor, unsigned short* pattern, int* lineStyle)
{
    const XmlStrokeDefinition stroke = xmlReaderState().strokes[id];
    *factor = stroke.factor;
    *pattern = stroke.pattern;
    *lineStyle = 100;
    for (int s = 0; s <= 9; ++s) {
        // These values are what gets compared if getLineStipple leaves an output unset.
        int standardFactor = 1;
        uint16_t standardPattern = 0xFFFF;
        getLineStipple(s, &standardFactor, &standardPattern);
        if (standardFactor == *factor && standardPattern == *pattern) {
            *lineStyle = s;
            break;
        }
    }
}

// Writes the 128 pattern bytes for id into bits, so the caller's buffer must hold 128 bytes. An
// unknown id gets an all-zero pattern added to the table. patternNumber is the first stock pattern
// whose MD5 equals that of these bytes, or 100.
void calcFill(int id, unsigned char* bits, int* patternNumber)
{
    auto& patterns = xmlReaderState().patterns;
    auto known = patterns.find(id);
    if (known == patterns.end())
        known = patterns.emplace(id, std::array<uint8_t, 128>{}).first;
    std::copy(known->second.begin(), known->second.end(), bits);
    *patternNumber = 100;
    Md5 md5;
    const Md5Hash hash = md5.getMd5(bits, PX_PATTERN_BYTES);
    for (int i = 0; i < PX_PATTERN_COUNT; ++i)
        if (getPatternHash(i) == hash) {
            *patternNumber = i;
            break;
        }
}

// Dispatches each child of a definition block by name and skips unknown names. It always returns
// 0.
int loadDefinition(XmlElement definition)
{
    for (XmlElement child = definition.firstElement(); child.valid(); child = child.nextElement()) {
        const std::string name = child.name();
        if (name == "stroke")
            loadStroke(child);
        else if (name == "pattern")
            loadPattern(child);
        else if (name == "bitmap")
            loadPicture(child);
        else if (name == "font")
            loadFont(child);
    }
    return 0;
}

// Builds one data type per datasource child in document order, with its fixed parameters and its
// variables, and appends each to sources. Other children are skipped, and it always returns 0.
int dataLoadXml(XmlElement& data, DD_DATA_TYPE_STRUCT** sources, int flag)
{
    for (XmlElement element = data.firstElement(); element.valid(); element = element.nextElement()) {
        if (element.name() != "datasource")
            continue;
        // The counts are held to the children there are, so a count from the
        // file never sizes an allocation the file does not fill.
        const int nData = std::clamp(element.getAttributeInt("nr-data-para"), 0,
                                     countChildren(element, "datasource-para"));
        // A negative nr-var-para counts as 0.
        int nVar = std::max(element.getAttributeInt("nr-var-para"), 0);
        // The value -1 marks that there is no datasource-var child, in which case nVar is left as
        // the file gives it. For example, nr-var-para 5 with variables holding 3 and 2 parameters
        // gives nVar 3.
        int mostVarChildren = -1;
        for (XmlElement var = element.firstElement(); var.valid(); var = var.nextElement())
            if (var.name() == "datasource-var")
                mostVarChildren = std::max(mostVarChildren, countChildren(var, "datasource-var-para"));
        if (mostVarChildren >= 0)
            nVar = std::min(nVar, mostVarChildren);

        // At least ten slots, however few parameters there are.
        DD_DATA_TYPE_STRUCT* source = createDataType(std::max(nData, 10));
        // A datasource whose allocation fails is skipped, and reading goes on with the next one.
        if (!source)
            continue;
        source->type = element.getAttributeInt("id");
        source->nPara = nData;
        source->nVarPara = nVar;
        int i = 0;
        for (XmlElement child = element.firstElement(); child.valid(); child = child.nextElement()) {
            const std::string name = child.name();
            // Fixed parameters past nData are ignored.
            if (name == "datasource-para" && i < nData) {
                setSlot(source->para[i++], child);
            } else if (name == "datasource-var") {
                if (VARIABLE_STRUCT* variable = loadVariable(child, nVar))
                    appendVariable(&source->var, variable);
            }
        }
        appendDataType(sources, source);
    }
    return 0;
}

// Reads one XML view file and appends its elements and data sources to the caller's lists. It also
// sets page from the header and reports in pageRead whether a header was found. It returns -1 and
// changes no caller list when the file cannot be read or its groups nest too deep.
int loadViewXml(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, XmlViewPage* page,
                bool* pageRead)
{
    // pageRead is cleared first, so it is false on every failure path.
    if (pageRead)
        *pageRead = false;
    XmlDocument document;
    // A null argument, an unreadable file or a missing root all fail before any shared state is
    // touched.
    if (!path || !elements || !sources || !document.read(path) || !document.root().valid()) {
        logMsg(PX_LOG_ERROR, "loadFileXml: cannot read %s\n", path ? path : "(null)");
        return -1;
    }
    // The reset keeps definitions and offsets from an earlier file from resolving this file's ids.
    xmlReaderReset();
    XmlReaderState& state = xmlReaderState();
    // Everything is built in local lists and reaches the caller's lists only on success.
    ELEMENT_STRUCT* newElements = nullptr;
    DD_DATA_TYPE_STRUCT* newSources = nullptr;
    XmlViewPage newPage;
    bool hasPage = false;
    // What a half-read document made goes again when memory runs out.
    try {
        // Reading stops once a group has nested too deep.
        for (XmlElement child = document.root().firstElement(); child.valid() && !state.tooDeep;
             child = child.nextElement()) {
            const std::string name = child.name();
            if (name == "header") {
                // A later header overrides an earlier one.
                newPage.x = float(child.getAttributeDouble("x"));
                newPage.y = float(child.getAttributeDouble("y"));
                newPage.width = float(child.getAttributeDouble("width"));
                newPage.height = float(child.getAttributeDouble("height"));
                const Color color = child.getAttributeColor("pagecolor");
                newPage.color[0] = color.r();
                newPage.color[1] = color.g();
                newPage.color[2] = color.b();
                hasPage = true;
            } else if (name == "data") {
                dataLoadXml(child, &newSources, 0);
            } else if (name == "definition") {
                // Fonts of an earlier block stay known.
                state.strokes.clear();
                state.patterns.clear();
                state.pictures.clear();
                loadDefinition(child);
            } else if (name == "geometry") {
                // Group offsets restart at zero for each geometry block.
                state.wx = state.wy = 0.0;
                for (XmlElement member = child.firstElement(); member.valid() && !state.tooDeep;
                     member = member.nextElement())
                    elementLoadXml(member, &newElements);
            }
        }
    } catch (...) {
        // On any exception the shared state is reset and the partial lists are freed before
        // rethrowing, so the caller's lists stay as they were.
        xmlReaderReset();
        elementDeleteAll(&newElements);
        delDataTypeAll(&newSources, 0);
        throw;
    }
    // The flag is saved because the reset below clears it.
    const bool tooDeep = state.tooDeep;
    xmlReaderReset();
    if (tooDeep) {
        elementDeleteAll(&newElements);
        delDataTypeAll(&newSources, 0);
        logMsg(PX_LOG_ERROR, "loadFileXml: groups nested deeper than %d in %s\n", kMaxGroupDepth, path);
        return -1;
    }
    pxlist::appendList(elements, newElements);
    pxlist::appendList(sources, newSources);
    // page is written only when a header was read and page is not null.
    if (hasPage && page)
        *page = newPage;
    if (pageRead)
        *pageRead = hasPage;
    return 0;
}
