// The built-in stroke font's table: its header, its record counts, the rows
// every implementation shares, and the grid every other point lies on.
#include "OpenGL/VectorFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using ZOLT::OpenGL::CHARDEF_STRUCT;
using ZOLT::OpenGL::CHARSET_STRUCT;
using ZOLT::OpenGL::strokeCharsetT2;

namespace {

// Holds each record's three fields, so that characters can be compared with memcmp; with two
// floats and an int it is 12 bytes, like CHARDEF_STRUCT.
struct Record {
    float x, y;
    int op;
};

// The records of each character, walked by their op-3 ends.
std::vector<std::vector<Record>> characters(const CHARSET_STRUCT* set, const CHARDEF_STRUCT** end)
{
    // Splits the flat table into set->count characters, each one ending at its op-3 record; op 0
    // also stops a character, so a short table cannot walk past the end record.
    std::vector<std::vector<Record>> out;
    const CHARDEF_STRUCT* r = set->chars;
    for (int c = 0; c < set->count; ++c) {
        std::vector<Record> records;
        for (;; ++r) {
            records.push_back({r->x, r->y, r->op});
            if (r->op == 3 || r->op == 0)
                break;
        }
        // Steps past the record that ended the character, so the next character starts on the
        // following record.
        ++r;
        out.push_back(records);
    }
    *end = r;
    return out;
}

// True when value lies within 2e-4 of k * step for some k from lowest to highest; for example,
// 13.69229 matches k = 6 with step 2.282048 (13.692288).
bool onGrid(float value, float step, int lowest, int highest)
{
    for (int k = lowest; k <= highest; ++k)
        if (std::abs(value - float(k) * step) < 2e-4f)
            return true;
    return false;
}

} // namespace

TEST(StrokeTable, HeaderAndRecordCounts)
{
    const CHARSET_STRUCT* set = strokeCharsetT2();
    EXPECT_STREQ(set->name, "T2");
    EXPECT_EQ(set->count, 128);
    const float metrics[7] = {20.53844f, 8.92476f, 0.0f, 4.5641f, 4.1954f, 3.0f, 13.12016f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(set->metrics[i], metrics[i]) << i;
    // Three 4-byte fields with no padding, so the byte size of the table is the record count times
    // 12.
    EXPECT_EQ(sizeof(CHARDEF_STRUCT), 12u);

    const CHARDEF_STRUCT* end = nullptr;
    const auto chars = characters(set, &end);
    ASSERT_EQ(chars.size(), 128u);
    EXPECT_EQ(end[-1].op, 3);
    EXPECT_EQ(end->op, 0) << "the end record follows character 127";
    std::map<int, int> ops;
    for (const auto& records : chars) {
        EXPECT_EQ(records.back().op, 3);
        for (const Record& r : records)
            ++ops[r.op];
    }
    EXPECT_EQ(ops[1], 638);
    EXPECT_EQ(ops[2], 76);
    EXPECT_EQ(ops[3], 128);
    // Counts 842 character records (638 + 76 + 128) plus the end record: 843 in all, which at 12
    // bytes each is 10116 bytes.
    const long records = long(end - set->chars) + 1;
    EXPECT_EQ(records, 843);
    EXPECT_EQ(records * long(sizeof(CHARDEF_STRUCT)), 10116);
}

TEST(StrokeTable, SharedRowsAreExact)
{
    const CHARDEF_STRUCT* end = nullptr;
    const auto chars = characters(strokeCharsetT2(), &end);
    const std::map<int, std::vector<Record>> rows = {
        {32, {{0, 0, 1}, {0, 0, 3}}},
        {45, {{0, 6.84615f, 1}, {8.92476f, 6.84615f, 3}}},
        {43, {{4.46238f, 2.28205f, 1}, {4.46238f, 11.41024f, 2}, {0, 6.84615f, 1}, {8.92476f, 6.84615f, 3}}},
        {72,
         {{0, 0, 1}, {0, 13.69229f, 2}, {0, 6.84615f, 1}, {8.92476f, 6.84615f, 2}, {8.92476f, 13.69229f, 1},
          {8.92476f, 0, 3}}},
        {127, {{0, 0, 1}, {8.9f, 0, 1}, {8.9f, 20, 1}, {0, 20, 1}, {0, 0, 3}}},
    };
    for (const auto& row : rows) {
        const auto& got = chars[size_t(row.first)];
        ASSERT_EQ(got.size(), row.second.size()) << row.first;
        for (size_t i = 0; i < got.size(); ++i) {
            // Floats are compared exactly, so the table must hold these values bit for bit, not
            // merely close to them.
            EXPECT_EQ(got[i].x, row.second[i].x) << row.first << " record " << i;
            EXPECT_EQ(got[i].y, row.second[i].y) << row.first << " record " << i;
            EXPECT_EQ(got[i].op, row.second[i].op) << row.first << " record " << i;
        }
    }
    // The other boxes are the same closed rectangle.
    for (int box : {9, 10, 13, 24})
        EXPECT_EQ(std::memcmp(chars[size_t(box)].data(), chars[127].data(), 5 * sizeof(Record)), 0) << box;
}

// Every point but the tilde's and the boxes' lies on the grid, inside the
// character's width and between the descender and the highest marks; every
// printable character draws something.
TEST(StrokeTable, PointsLieOnTheGrid)
{
    const CHARDEF_STRUCT* end = nullptr;
    const auto chars = characters(strokeCharsetT2(), &end);
    for (int c = 0; c < 128; ++c) {
        // Skips the tilde and the five boxes, whose points are not on the grid.
        if (c == 126 || c == 9 || c == 10 || c == 13 || c == 24 || c == 127)
            continue;
        float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
        for (const Record& r : chars[size_t(c)]) {
            // x steps of 2.23119 from 0 to 5 steps, and y steps of 2.282048 from -2 to 7 steps, so
            // y can run from -4.564096 up to 15.974336.
            EXPECT_TRUE(onGrid(r.x, 2.23119f, 0, 5)) << c << ": x " << r.x;
            EXPECT_TRUE(onGrid(r.y, 2.282048f, -2, 7)) << c << ": y " << r.y;
            left = std::min(left, r.x), right = std::max(right, r.x);
            low = std::min(low, r.y), high = std::max(high, r.y);
        }
        EXPECT_GE(left, 0.0f) << c;
        EXPECT_LE(right, 8.92476f + 1e-4f) << c;
        EXPECT_GE(low, -4.5641f - 1e-4f) << c;
        EXPECT_LE(high, 15.97434f + 1e-4f) << c;
        // Every character above space must span more than 1 unit in width plus height; a single
        // repeated point would fail this.
        if (c > 32) {
            EXPECT_GT(right - left + high - low, 1.0f) << c << " draws nothing";
        }
    }
    // Digits and capitals stand on the baseline and reach 13.69229.
    for (const char c : std::string("0123456789ABCDEFHIKLMNPRSTUVWXYZ")) {
        float low = 1e9f, high = -1e9f;
        for (const Record& r : chars[size_t(c)])
            low = std::min(low, r.y), high = std::max(high, r.y);
        // The lowest point may sit up to 0.05 from the baseline, while the top must match 13.69229
        // (six y steps) to within 1e-4.
        EXPECT_NEAR(low, 0.0f, 0.05f) << c;
        EXPECT_NEAR(high, 13.69229f, 1e-4f) << c;
    }
}
