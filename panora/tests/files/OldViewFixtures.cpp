/*
 * Builds sample views of each older revision by walking the writer's layout table. fill gives
 * every int, float, float array and fixed or counted text of a block a fresh value from a Counter.
 * makeValid then overwrites the fields that must make sense to the reader, and sampleView puts
 * elements, their actions and a data block into a View for write. Each element's counter starts at
 * code × 100, so elements keep distinct values while frame plus block take fewer than 100 values;
 * the largest graph layout with its frame takes 64.
 */
#include "OldViewFixtures.h"

namespace oldview {

namespace {

// Values that no earlier call gave: floats exact in single precision.
class Counter {
public:
    explicit Counter(int start) : m_next(start) {}
    // Each call advances the one counter, so ints, floats and texts never share a step: from start
    // 100, i() gives 1100 and a following f() gives 101.25.
    int32_t i() { return 1000 + m_next++; }
    // 0.25 added to a whole number stays exact in float while the number is below 2^22, far above
    // the starts used here (at most 6400 plus a block's length).
    float f() { return 0.25f + float(m_next++); }
    std::string text(const std::string& name) { return name + "-" + std::to_string(m_next++); }

private:
    int m_next;
};

// Values that must stay in range: a font the library offers, a short text,
// a small picture, three points.
void makeValid(Fields& f, const std::string& block, int revision)
{
    if (block == "0") {
        f["fontFamily"] = std::string("Arial");
        f["fontStyle"] = int32_t(2);
        f["fontSize"] = int32_t(20);
    } else if (block == "4") {
        f["text"] = std::string("Oil 3");
        f["fontIndex"] = int32_t(13);
        f["fontFamily"] = std::string("Arial");
        f["fontStyle"] = int32_t(1);
        f["fontSize"] = int32_t(24);
        f["size"] = int32_t(24);
        f["align"] = int32_t(9);
        f["pattern"] = int32_t(3);
        f["lineStyle"] = int32_t(2);
    } else if (block == "7") {
        // Up to revision 203 the image layout stores rgb pixels, later rgba, so the 2 × 2 picture
        // takes 12 or 16 bytes.
        const bool rgb = revision <= 203;
        f["pixelWidth"] = int32_t(2);
        f["pixelHeight"] = int32_t(2);
        std::vector<uint8_t> pixels;
        for (int k = 0; k < (rgb ? 12 : 16); ++k)
            pixels.push_back(uint8_t(17 * k + 3));
        f["pixels"] = pixels;
        f["pattern"] = int32_t(4);
    } else if (block == "2" || block == "13") {
        f["pointIds"] = std::vector<int32_t>{7, 8, 9};
        f["points"] = std::vector<float>{1.5f, 2.5f, 30.5f, 40.5f, -5.25f, 60.75f};
    }
    // Runs after the per-block settings, so any lineStyle or gridLineStyle present ends as 3, the
    // text's included.
    for (const char* style : {"lineStyle", "gridLineStyle"})
        if (f.count(style))
            f[style] = int32_t(3);
    if (f.count("pattern") && block != "4" && block != "7")
        f["pattern"] = int32_t(5);
}

void fill(Fields& f, const std::string& block, int revision, Counter& c)
{
    // Only kinds i, f, fN, cN and t get values here; s texts, points, pixels, reserved and dropped
    // fields, counts, parameters and thresholds come from makeValid, the caller or the writer's
    // defaults.
    for (const auto& [kind, name] : layoutFields(block, revision)) {
        if (kind == "i")
            f[name] = c.i();
        else if (kind == "f")
            f[name] = c.f();
        else if (kind[0] == 'f' && kind.size() > 1) {
            std::vector<float> values;
            // A kind such as f4 takes four consecutive counter floats under one name.
            for (int k = 0; k < std::stoi(kind.substr(1)); ++k)
                values.push_back(c.f());
            f[name] = values;
        } else if ((kind[0] == 'c' && kind != "count") || kind == "t")
            f[name] = c.text(name);
    }
}

} // namespace

Fields sampleFields(int code, int revision)
{
    Counter c(code * 100);
    Fields f;
    // The frame comes first, so name and id take the element's first values.
    fill(f, "frame", revision, c);
    const std::string block = blockOf(code);
    // Codes 8 and 9 have no block, so their elements carry only frame fields.
    if (!block.empty()) {
        fill(f, block, revision, c);
        makeValid(f, block, revision);
    }
    return f;
}

Action sampleAction(int revision, int seed)
{
    Counter c(5000 + seed);
    Action a;
    fill(a.fields, "action", revision, c);
    // Set after fill so the reader sees known values; where the revision's layout has no such
    // field the writer never looks it up.
    a.fields["type"] = int32_t(12);
    a.fields["pivot"] = int32_t(7);
    a.fields["blinkRate"] = int32_t(5);
    a.fields["v"] = 2.7f;
    int g = 0;
    // Group g runs from 1 to 5; for g = 2 the range is −20 to 20 with thresholds [2, 2.5] of value
    // 2 and [3, 4] of value 0.
    for (ThresholdGroup& group : a.groups) {
        group.min = float(-10 * ++g);
        group.max = float(10 * g);
        group.list = {{float(g), float(g) + 0.5f, g, 0.25f, 0.5f, 0.75f}, {float(g) + 1, float(g) + 2, 0, 1, 0, 0}};
    }
    a.groups[4].list[0].value = 1; // blinking, the other not
    return a;
}

View sampleView(int revision)
{
    View view;
    // Revision 203 splits into major 2 and minor 3, which write joins back as 2 × 100 + 3.
    view.major = revision / 100;
    view.minor = revision % 100;
    Counter c(1);
    fill(view.config, "config", revision, c);
    Section& section = view.sections.front();
    for (int code = 0; code <= 14; ++code) {
        Element e;
        e.code = code;
        e.fields = sampleFields(code, revision);
        // The members' counters start at 100 and 500, so they repeat the values of elements 1 and
        // 5.
        if (code == 8) {
            for (int member : {1, 5}) {
                Element m;
                m.code = member;
                m.fields = sampleFields(member, revision);
                e.members.push_back(m);
            }
        }
        // Seed 100 × code gives each element's action its own counter range from 5000 on.
        e.actions.push_back(sampleAction(revision, 100 * code));
        section.elements.push_back(e);
    }
    Source source;
    Variable variable;
    // Up to 1.10 sources use the old kind layout; P1 to P8 are absent, so the writer puts 0 there,
    // and revision 100 writes only X of the variable's extra fields.
    if (revision <= 110) {
        source.fields = {{"kind", int32_t(5)}, {"T", std::string("auto")}};
        variable.fields = {{"type", int32_t(0)}, {"name", std::string("SPEED")}, {"X", int32_t(4)},
                           {"Y", 1.5f},          {"Z", int32_t(2)},               {"W", int32_t(0)}};
    } else {
        // From 1.11 on the source writes two parameters, with p taken from their count, and the
        // variable one.
        source.fields = {{"type", int32_t(2)}, {"q", int32_t(1)}};
        source.params = {{3, "first"}, {4, "second"}};
        variable.fields = {{"type", int32_t(1)}, {"name", std::string("SPEED")}, {"defaultValue", std::string("1.5")}};
        variable.params = {{0, "2.5"}};
    }
    source.variables.push_back(variable);
    section.sources.push_back(source);
    return view;
}

} // namespace oldview
