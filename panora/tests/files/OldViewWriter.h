#pragma once
// A test-side writer of binary view files of the older revisions 1.00 to
// 3.02, of which no files exist any more. It shares nothing with the
// readers: every layout is a line of the table in OldViewWriter.cpp,
// written from the format's description, and a fixture names its values by
// the model's field names. A field the fixture leaves out is written as 0
// (or an empty text); reserved and dropped fields are written as garbage,
// so a reader that takes them for data is caught.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace oldview {

using Value = std::variant<int32_t, float, std::string, std::vector<float>, std::vector<int32_t>, std::vector<uint8_t>>;
using Fields = std::map<std::string, Value>;

struct Threshold {
    float low, high;
    int32_t value;
    float r, g, b;
};
struct ThresholdGroup {
    float min = 0, max = 0;
    std::vector<Threshold> list;
};
// Groups in file order: colour, line width, line style, visibility, blink.
struct Action {
    Fields fields;
    std::array<ThresholdGroup, 5> groups;
};

// `fields` holds the frame's "name"/"id" and the type block's fields. A
// text(n) or old text length, and the counts of members, points and
// actions, can be forced with "<name>#n" ("members#n", "points#n",
// "actions#n"); a source's variable count with "variables#n". What
// follows is written as it is (a text's own bytes and its NUL), so a
// forced count or length can claim more than the file holds.
struct Element {
    int code = 0;
    Fields fields;
    std::vector<Element> members; // a group's
    std::vector<Action> actions;
};

struct Param {
    int32_t value = 0;
    std::string text;
};
struct Variable {
    Fields fields;
    std::vector<Param> params;
};
// Old kinds (1.00 to 1.10) keep everything in `fields` ("kind", "P1" to
// "P8", "T"); later ones have "type", "q" and `params`.
struct Source {
    Fields fields;
    std::vector<Param> params;
    std::vector<Variable> variables;
};

struct Section {
    std::vector<Element> elements;
    bool endMarker = true; // the int32 20 and a data block follow the elements
    std::vector<Source> sources;
};

struct View {
    int major = 1, minor = 0;
    Fields config; // x, y, width, height, red, green, blue, legacy1 to legacy5
    std::vector<Section> sections{Section{}};
};

// The file's bytes. Throws std::invalid_argument for a revision that has
// no layout of a block the view uses.
std::vector<uint8_t> write(const View& view);
// The layout line of a block ("config", "frame", "action", "source",
// "variable" or an element code's block) for a revision, as written in
// the table; empty when the revision has none.
std::string layoutOf(const std::string& block, int revision);
// The (kind, field) pairs of that line, in file order.
std::vector<std::pair<std::string, std::string>> layoutFields(const std::string& block, int revision);
// The revisions that have a reader family of their own, each the first of its family.
const std::vector<int>& familyRevisions();
// The block name of an element code in the table ("3" for an arc, "4"
// for an old vector text); empty for a code without a block.
std::string blockOf(int code);
// Writes the bytes to a file; false when that fails.
bool saveBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace oldview
