/*
 * Turns a View into the bytes of one older view file revision. Every record is laid out by a text
 * row of kLayouts chosen by block name and revision, and writeBlock interprets that row token by
 * token, looking each field up by name in a Fields map. write emits the header and config, then
 * each section's elements (frame, type block, members, actions) and, for sections with an end
 * marker, the data block of sources and variables. All numbers are big-endian. Fields named with a
 * #n suffix replace a stored count or length, so fixtures can state counts that differ from what
 * follows. layoutFields and blockOf give the fixtures the same layouts the writer uses.
 */
#include "OldViewWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace oldview {
namespace {

// The layouts, one line per block and revision range (both ends included;
// the revision numbers between 1.16 and 2.00 and between 2.04 and 3.00 do
// not exist). A line is a list of "kind:field":
//   i int32, f float32, fN N float32, cN char[N], t text(n) (n counts the
//   NUL), s an old text (int32 n, then n + 1 bytes), r reserved int32,
//   x a dropped int32 or float32, count the int32 p (field "p", else the
//   number of parameters), params p x (int32, char[64]), tparams
//   q x (int32, text(L)), points int32 n and n x (int32, float32,
//   float32), rgb / rgba the pixel bytes, th4 / th5 threshold blocks.
struct Layout {
    // A row covers the revisions first through last inclusive; block is config, frame, action,
    // source, variable or an element code as text.
    const char* block;
    int first, last;
    const char* fields;
};

// Rows of one block cover disjoint ranges; find returns the first match, so an added row must not
// overlap an existing one.
const Layout kLayouts[] = {
    {"config", 100, 106, "f:x f:y f:width f:height f:red f:green f:blue"},
    {"config", 107, 110,
     "f:x f:y f:width f:height f:red f:green f:blue c128:legacy1 c128:legacy2 c128:legacy3 c128:legacy4 "
     "c128:legacy5"},
    {"config", 111, 300, "f:x f:y f:width f:height f:red f:green f:blue"},
    {"config", 301, 302, "f:x f:y f:width f:height f:red f:green f:blue r r r r"},

    {"frame", 100, 100, ""},
    {"frame", 101, 201, "c64:name"},
    {"frame", 202, 302, "t:name t:id"},

    // Graph (0).
    {"0", 100, 106,
     "f:x f:y f:width f:height f:ymin f:ymax f:rate i:autoscale i:samples f4:outlineColor f:outlineWidth "
     "i:gridx i:gridy i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef i:gridLineStyle "
     "f4:gridColor i:labelx i:labely i:tickx i:ticky i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace "
     "f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont"},
    {"0", 107, 110,
     "f:x f:y f:width f:height f:ymin f:ymax f:rate i:autoscale f:minspready i:samples i:bars f4:outlineColor "
     "f:outlineWidth i:gridx i:gridy i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef "
     "i:gridLineStyle f4:gridColor i:labelx i:labely i:tickx i:ticky i:tickxAuto i:tickyAuto f:tickxSpace "
     "f:tickySpace f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont"},
    {"0", 111, 200,
     "f:x f:y f:width f:height f:ymin f:ymax f:rate i:autoscale f:minspready i:samples i:bars f4:outlineColor "
     "f4:backgroundColor f:outlineWidth i:gridx i:gridy i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace "
     "f:gridxRef f:gridyRef i:gridLineStyle f4:gridColor i:labelx i:labely i:labelyr i:tickx i:ticky i:tickyr "
     "i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace f:tickxRef f:tickyRef i:tickxSub i:tickySub "
     "f:tickWidth x:legacyFont"},
    {"0", 201, 202,
     "i:type f:x f:y f:width f:height f:ymin f:ymax f:xmin f:xmax f:rate i:autoscale f:minspready i:autoscalex "
     "f:minspreadx i:samples i:bars f4:outlineColor f4:backgroundColor f:outlineWidth i:gridx i:gridy "
     "i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef i:gridLineStyle f4:gridColor "
     "i:labelx i:labely i:labelyr i:tickx i:ticky i:tickyr i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace "
     "f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont"},
    {"0", 203, 203,
     "i:type f:x f:y f:width f:height f:ymin f:ymax f:xmin f:xmax f:rate i:autoscale f:minspready i:autoscalex "
     "f:minspreadx i:samples i:bars f4:outlineColor f4:backgroundColor f:outlineWidth i:gridx i:gridy "
     "i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef i:gridLineStyle f4:gridColor "
     "i:labelx i:labely i:labelyr i:tickx i:ticky i:tickyr i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace "
     "f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont c64:fontFamily i:fontStyle "
     "i:fontSize"},
    {"0", 204, 300,
     "i:type f:x f:y f:width f:height f:ymin f:ymax f:xmin f:xmax f:rate i:autoscale f:minspready i:autoscalex "
     "f:minspreadx i:samples i:bars f4:outlineColor f4:backgroundColor f:outlineWidth i:gridx i:gridy "
     "i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef i:gridLineStyle f4:gridColor "
     "i:labelx i:labely i:labelyr i:tickx i:ticky i:tickyr i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace "
     "f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont c64:fontFamily i:fontStyle "
     "i:fontSize i:labelFixx i:labelFixy f:labelXmin f:labelXmax f:labelYmin f:labelYmax"},
    {"0", 301, 302,
     "i:type f:x f:y f:width f:height f:ymin f:ymax f:xmin f:xmax f:rate i:autoscale f:minspready i:autoscalex "
     "f:minspreadx i:samples i:bars f4:outlineColor f4:backgroundColor f:outlineWidth i:gridx i:gridy "
     "i:gridxAuto i:gridyAuto f:gridxSpace f:gridySpace f:gridxRef f:gridyRef i:gridLineStyle f4:gridColor "
     "i:labelx i:labely i:labelyr i:tickx i:ticky i:tickyr i:tickxAuto i:tickyAuto f:tickxSpace f:tickySpace "
     "f:tickxRef f:tickyRef i:tickxSub i:tickySub f:tickWidth x:legacyFont c64:fontFamily i:fontStyle "
     "i:fontSize i:labelFixx i:labelFixy f:labelXmin f:labelXmax f:labelYmin f:labelYmax r r r r"},

    // Rectangle (1).
    {"1", 100, 300, "f8:corners i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias"},
    {"1", 301, 301,
     "f8:corners i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias r r r r"},
    {"1", 302, 302,
     "f8:corners i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias i:pattern r r r"},

    // Polyline (2) and polygon (13).
    {"2", 100, 300,
     "i:closed i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias points"},
    {"2", 301, 302,
     "i:closed i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias r r r r points"},
    {"13", 100, 300,
     "i:closed i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias points"},
    {"13", 301, 301,
     "i:closed i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias r r r r points"},
    {"13", 302, 302,
     "i:closed i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor i:antialias i:pattern r r r "
     "points"},

    // Circle (3) and arc (6).
    {"3", 100, 101,
     "f:cx f:cy f4:box f2:radii f:start f:end i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill "
     "f4:fillColor i:antialias"},
    {"3", 102, 300,
     "f:cx f:cy f4:matrix f:start f:end i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor "
     "i:antialias"},
    {"3", 301, 301,
     "f:cx f:cy f4:matrix f:start f:end i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor "
     "i:antialias r r r r"},
    {"3", 302, 302,
     "f:cx f:cy f4:matrix f:start f:end i:stroke f:lineWidth i:lineStyle f4:strokeColor i:fill f4:fillColor "
     "i:antialias i:pattern r r r"},

    // Text (4, and 10).
    {"4", 100, 100,
     "i:fontType f:x f:y i:fontIndex f:strokeWidth i:lineStyle f4:strokeColor i:antialias s:text"},
    {"4", 101, 106,
     "i:fontType f:x f:y i:fontIndex f:strokeWidth i:lineStyle f4:strokeColor i:antialias i:align f8:corners "
     "s:text"},
    {"4", 107, 202,
     "i:fontType f:x f:y i:fontIndex f:strokeWidth i:lineStyle f4:strokeColor i:antialias i:align f4:matrix "
     "s:text"},
    {"4", 203, 301,
     "f:x f:y f4:strokeColor i:align f4:matrix c64:fontFamily i:fontStyle i:fontUnderline i:fontSize i:size "
     "r r r r r r s:text"},
    {"4", 302, 302,
     "f:x f:y f4:strokeColor i:align f4:matrix c64:fontFamily i:fontStyle i:fontUnderline i:fontSize i:size "
     "i:pattern r r r r r s:text"},

    // Line (5).
    {"5", 100, 300, "f:x1 f:y1 f:x2 f:y2 f:lineWidth i:lineStyle f4:color i:antialias"},
    {"5", 301, 302, "f:x1 f:y1 f:x2 f:y2 f:lineWidth i:lineStyle f4:color i:antialias r r r r"},

    // Image (7).
    {"7", 100, 101, "f8:corners f4:fillColor"},
    {"7", 102, 106, "f8:corners f4:fillColor r c128:dropped r"},
    {"7", 107, 203, "f8:corners f4:fillColor r c128:dropped r i:pixelWidth i:pixelHeight rgb:pixels"},
    {"7", 204, 300, "f8:corners f4:fillColor r c128:dropped r i:pixelWidth i:pixelHeight rgba:pixels"},
    {"7", 301, 301, "f8:corners f4:fillColor r c128:dropped r i:pixelWidth i:pixelHeight r r r r rgba:pixels"},
    {"7", 302, 302,
     "f8:corners f4:fillColor r c128:dropped r i:pixelWidth i:pixelHeight i:pattern r r r rgba:pixels"},

    // Button (11), slider (12), scissor (14).
    {"11", 100, 300, "f8:corners f4:faceColor f4:lightColor f4:darkColor f:bevel i:pressed"},
    {"11", 301, 302, "f8:corners f4:faceColor f4:lightColor f4:darkColor f:bevel i:pressed r r r r"},
    {"12", 100, 300,
     "f:x f:y f:width f:height f4:faceColor f4:darkColor f4:lightColor f:bevel f:knob i:spareInt f:spareFloat"},
    {"12", 301, 302,
     "f:x f:y f:width f:height f4:faceColor f4:darkColor f4:lightColor f:bevel f:knob i:spareInt f:spareFloat "
     "r r r r"},
    {"14", 100, 300, "f8:corners"},
    {"14", 301, 302, "f8:corners r r r r"},

    // Actions.
    {"action", 100, 100, "i:id i:type c32:varName f4:scale f:a f:b i:pivot f3:colour x:dropped f:v c64:format"},
    {"action", 101, 106, "i:id i:type c32:varName f4:scale f:a f:b i:pivot c64:format th4"},
    {"action", 107, 112, "i:id i:type c32:varName f4:scale f:a f:b i:pivot c64:format i:filter f:filterTime th4"},
    {"action", 113, 200,
     "i:id i:type c32:varName f4:scale f:a f:b i:pivot c64:format i:filter f:filterTime i:mouseButton "
     "i:mouseAction i:mouseMode i:mouseNoLoop f:mouseInc f:mouseMin f:mouseMax c64:polyline th4"},
    {"action", 201, 202,
     "i:id i:type c64:varName c64:varName2 f4:scale f4:scale2 f:a f:b f:a2 f:b2 i:pivot c64:format i:filter "
     "f:filterTime i:mouseButton i:mouseAction i:mouseMode i:mouseNoLoop f:mouseInc f:mouseMin f:mouseMax th4"},
    {"action", 203, 300,
     "i:id i:type c64:varName c64:varName2 f4:scale f4:scale2 f:a f:b f:a2 f:b2 i:pivot c64:format i:filter "
     "f:filterTime i:blinkRate i:mouseButton i:mouseAction i:mouseMode i:mouseNoLoop f:mouseInc f:mouseMin "
     "f:mouseMax th5"},
    {"action", 301, 302,
     "i:id i:type c64:varName c64:varName2 f4:scale f4:scale2 f:a f:b f:a2 f:b2 i:pivot c64:format i:filter "
     "f:filterTime i:blinkRate i:mouseButton i:mouseAction i:mouseMode i:mouseNoLoop f:mouseInc f:mouseMin "
     "f:mouseMax i:mouseHiddenActive c64:polyline r r r r r r th5"},

    // Data block: sources and their variables.
    {"source", 100, 101, "i:kind i:P1 i:P2 i:P3 i:P4 i:P5 i:P6 i:P7 c128:T"},
    {"source", 102, 110, "i:kind i:P1 i:P2 i:P3 i:P4 i:P5 i:P6 i:P7 i:P8 c128:T"},
    {"source", 111, 302, "i:type count:p i:q params"},
    {"variable", 100, 100, "i:type c64:name i:X"},
    {"variable", 101, 110, "i:type c64:name i:X f:Y i:Z i:W"},
    {"variable", 111, 300, "i:type c64:name params"},
    {"variable", 301, 301, "i:type c64:name c64:defaultValue params"},
    {"variable", 302, 302, "i:type c64:name c64:defaultValue tparams"},
};

// Written where a field carries no meaning.
constexpr uint32_t kGarbage = 0x5A5A5A5A;

// Accumulates the file image in out, each number four bytes with the most significant byte first.
class Bytes {
public:
    void u32(uint32_t v)
    {
        // 0x01020304 goes out as 01 02 03 04.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v)
    {
        // The float's bits are copied, not converted, so 0.25f goes out as 3E 80 00 00.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // n bytes of the text, cut or zero-filled.
    void chars(const std::string& text, size_t n)
    {
        // No NUL is added when the text fills all n bytes.
        for (size_t i = 0; i < n; ++i)
            out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
    }
    void raw(const std::vector<uint8_t>& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

    std::vector<uint8_t> out;
};

// A missing field gives fallback; a field holding another alternative of the variant throws
// invalid_argument, so a fixture storing, for example, a float where an int32 is read stops the
// write.
template <class T>
T get(const Fields& fields, const std::string& name, T fallback = T())
{
    const auto it = fields.find(name);
    if (it == fields.end())
        return fallback;
    if (const T* value = std::get_if<T>(&it->second))
        return *value;
    throw std::invalid_argument("field " + name + " has another kind");
}

// Linear scan of kLayouts matching block name and revision range.
const Layout* find(const std::string& block, int revision)
{
    for (const Layout& layout : kLayouts)
        if (block == layout.block && revision >= layout.first && revision <= layout.last)
            return &layout;
    return nullptr;
}

// Splits on whitespace; an empty row, such as the frame of 1.00, gives no tokens.
std::vector<std::string> tokens(const char* line)
{
    std::istringstream in(line);
    std::vector<std::string> list;
    for (std::string token; in >> token;)
        list.push_back(token);
    return list;
}

// Per group: min, max, threshold count, then 24 bytes for each threshold; the sample's two
// thresholds make 60 bytes a group, 240 for th4 and 300 for th5.
void writeThresholds(Bytes& b, const std::array<ThresholdGroup, 5>& groups, int count)
{
    for (int g = 0; g < count; ++g) {
        b.f32(groups[size_t(g)].min);
        b.f32(groups[size_t(g)].max);
        b.i32(int32_t(groups[size_t(g)].list.size()));
        for (const Threshold& t : groups[size_t(g)].list) {
            b.f32(t.low);
            b.f32(t.high);
            b.i32(t.value);
            b.f32(t.r);
            b.f32(t.g);
            b.f32(t.b);
        }
    }
}

// One block by its layout line. `params` and `groups` serve the tokens
// that need them.
void writeBlock(Bytes& b, const std::string& block, int revision, const Fields& fields,
                const std::vector<Param>* params = nullptr, const std::array<ThresholdGroup, 5>* groups = nullptr)
{
    // An unknown block or a revision outside every range of that block throws rather than writing
    // nothing.
    const Layout* layout = find(block, revision);
    if (!layout)
        throw std::invalid_argument("no layout of " + block + " in revision " + std::to_string(revision));
    for (const std::string& token : tokens(layout->fields)) {
        const size_t colon = token.find(':');
        const std::string kind = token.substr(0, colon);
        // Bare tokens such as r, th4, points or params have no colon and get an empty name.
        const std::string name = colon == std::string::npos ? "" : token.substr(colon + 1);
        if (kind == "i") {
            b.i32(get<int32_t>(fields, name));
        } else if (kind == "f") {
            b.f32(get<float>(fields, name));
        } else if (kind[0] == 'f') {
            const size_t n = std::stoul(kind.substr(1));
            const std::vector<float> values = get<std::vector<float>>(fields, name);
            for (size_t i = 0; i < n; ++i)
                b.f32(i < values.size() ? values[i] : 0.0f);
        } else if (kind[0] == 'c' && kind != "count") {
            b.chars(get<std::string>(fields, name), std::stoul(kind.substr(1)));
        } else if (kind == "t" || kind == "s") {
            // text(n) counts the NUL; an old text's n does not, n + 1 bytes follow.
            // A forced length is written with the text's own bytes and NUL.
            const std::string text = get<std::string>(fields, name);
            // For "Oil 3" an s token writes 5 and then 6 bytes, a t token 6 and the same 6 bytes.
            const int32_t natural = int32_t(text.size()) + (kind == "t" ? 1 : 0);
            b.i32(get<int32_t>(fields, name + "#n", natural));
            b.chars(text, text.size() + 1);
        } else if (kind == "r") {
            // Reserved slots get the fixed pattern kGarbage.
            b.u32(kGarbage);
        } else if (kind == "x") {
            // A dropped field is written from the fixture only when it holds an int32; a float or
            // absent value gives kGarbage.
            const auto it = fields.find(name);
            if (it != fields.end() && std::holds_alternative<int32_t>(it->second))
                b.i32(std::get<int32_t>(it->second));
            else
                b.u32(kGarbage);
        } else if (kind == "count") {
            // An explicit field (here p) takes precedence over the parameter count, so the count
            // can be made to disagree with the slots that follow.
            b.i32(get<int32_t>(fields, name, int32_t(params ? params->size() : 0)));
        } else if (kind == "params" || kind == "tparams") {
            // params must be non-null here; only writeData passes it, for sources and variables.
            for (const Param& p : *params) {
                b.i32(p.value);
                if (kind == "tparams") {
                    // The writer of that revision stores the slot's whole 64-byte buffer.
                    b.i32(64);
                    b.chars(p.text, 64);
                } else {
                    b.chars(p.text, 64);
                }
            }
        } else if (kind == "points") {
            // Always reads pointIds and points, whatever the token's name; points must hold two
            // floats per id or at() throws out_of_range. The three sample points take 4 + 3 × 12 =
            // 40 bytes.
            const std::vector<int32_t> ids = get<std::vector<int32_t>>(fields, "pointIds");
            const std::vector<float> xy = get<std::vector<float>>(fields, "points");
            // points#n replaces only the stored count; the ids actually present are still all
            // written.
            b.i32(get<int32_t>(fields, "points#n", int32_t(ids.size())));
            for (size_t i = 0; i < ids.size(); ++i) {
                b.i32(ids[i]);
                b.f32(xy.at(2 * i));
                b.f32(xy.at(2 * i + 1));
            }
        } else if (kind == "rgb" || kind == "rgba") {
            // The pixel bytes go out as stored, with no length before them; nothing here checks
            // them against pixelWidth and pixelHeight.
            b.raw(get<std::vector<uint8_t>>(fields, name));
        } else if (kind == "th4" || kind == "th5") {
            // groups must be non-null; only writeActions passes them.
            writeThresholds(b, *groups, kind == "th4" ? 4 : 5);
        } else {
            throw std::invalid_argument("unknown kind " + kind);
        }
    }
}

bool hasNoElement(int code, int revision)
{
    // Up to 2.01 these records are only an action list.
    return revision <= 201 && (code == 9 || code > 14);
}

// The count is written apart from the list, so a given count need not match the actions that
// follow.
void writeActions(Bytes& b, int revision, const std::vector<Action>& actions, int32_t count)
{
    b.i32(count);
    for (const Action& action : actions)
        writeBlock(b, "action", revision, action.fields, nullptr, &action.groups);
}

int32_t actionCount(const Element& element)
{
    // actions#n, when present, replaces the real number of actions.
    return get<int32_t>(element.fields, "actions#n", int32_t(element.actions.size()));
}

void writeElement(Bytes& b, int revision, const Element& element)
{
    b.i32(element.code);
    // From 2.02 on, codes 9 and above 14 still get a frame block and actions, only no type block.
    if (hasNoElement(element.code, revision)) {
        writeActions(b, revision, element.actions, actionCount(element));
        return;
    }
    writeBlock(b, "frame", revision, element.fields);
    // A group stores its member count, overridable by members#n, then each member as a full
    // element with its own code.
    if (element.code == 8) {
        b.i32(get<int32_t>(element.fields, "members#n", int32_t(element.members.size())));
        for (const Element& member : element.members)
            writeElement(b, revision, member);
    } else if (element.code >= 0 && element.code <= 14 && element.code != 9) {
        writeBlock(b, oldview::blockOf(element.code), revision, element.fields);
    }
    writeActions(b, revision, element.actions, actionCount(element));
}

void writeData(Bytes& b, int revision, const std::vector<Source>& sources)
{
    // The source count always equals the list size, while variables#n can override the variable
    // count.
    b.i32(int32_t(sources.size()));
    for (const Source& source : sources) {
        writeBlock(b, "source", revision, source.fields, &source.params);
        b.i32(get<int32_t>(source.fields, "variables#n", int32_t(source.variables.size())));
        for (const Variable& variable : source.variables)
            writeBlock(b, "variable", revision, variable.fields, &variable.params);
    }
}

} // namespace

std::vector<uint8_t> write(const View& view)
{
    // 2.3 gives revision 203, the numbering used by kLayouts.
    const int revision = view.major * 100 + view.minor;
    Bytes b;
    char header[30] = {};
    // The 30-byte header holds the text, for 2.3 the 14 bytes of "VIEW FILE 2.3\n" followed by 16
    // zero bytes; snprintf keeps at most 29 characters.
    std::snprintf(header, sizeof header, "VIEW FILE %d.%d\n", view.major, view.minor);
    b.chars(std::string(header, sizeof header), sizeof header);
    b.i32(view.major);
    b.i32(view.minor);
    writeBlock(b, "config", revision, view.config);
    for (const Section& section : view.sections) {
        for (const Element& element : section.elements)
            writeElement(b, revision, element);
        // A section without endMarker writes only its elements; with one, the int 20 marks the
        // start of its data block.
        if (!section.endMarker)
            continue;
        b.i32(20);
        writeData(b, revision, section.sources);
    }
    return b.out;
}

std::string layoutOf(const std::string& block, int revision)
{
    // Gives an empty layout when no row matches, so callers such as fill simply see no fields.
    const Layout* layout = find(block, revision);
    return layout ? layout->fields : "";
}

std::vector<std::pair<std::string, std::string>> layoutFields(const std::string& block, int revision)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Splits each token at its colon exactly as writeBlock does, so kinds and names agree with
    // what is written.
    for (const std::string& token : tokens(layoutOf(block, revision).c_str())) {
        const size_t colon = token.find(':');
        pairs.emplace_back(token.substr(0, colon), colon == std::string::npos ? "" : token.substr(colon + 1));
    }
    return pairs;
}

const std::vector<int>& familyRevisions()
{
    // Exactly the revisions at which some row of kLayouts begins, so every row's range starts at
    // one of them.
    static const std::vector<int> revisions = {100, 101, 102, 107, 111, 113, 201, 202, 203, 204, 301, 302};
    return revisions;
}

std::string blockOf(int code)
{
    // Arcs share the circle layout and old vector texts the text layout; 8, 9 and codes outside 0
    // to 14 have no block.
    if (code == 6)
        return "3";
    if (code == 10)
        return "4";
    if (code < 0 || code > 14 || code == 8 || code == 9)
        return "";
    return std::to_string(code);
}

bool saveBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Replaces an existing file; returns false when it cannot be opened or the write or flush
    // fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

} // namespace oldview
