// Writing and reading binary view files: the fixtures of every type block
// through the writer, the independent layout checker and the reader, and
// what the writer makes of names, texts, pictures and slots.
#include "ViewFileTestSupport.h"

#include "ModelTestSupport.h"

#include "elements/circle.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/rect.h"
#include "elements/text.h"
#include "elements/texture.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "util/log.h"

#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace viewtest;
using sampleview::Definition;
using sampleview::Values;

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    char pair[3];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        out += pair;
    }
    return out;
}

// Byte offset of the element list behind the config block.
constexpr size_t kBody = 82;

} // namespace

namespace sampleview {
// Names the fixture in test listings (instead of its bytes).
void PrintTo(const Fixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}
} // namespace sampleview

// The empty definition byte for byte as the layout tables give it: the
// header text "VIEW FILE 3.4\n" zero-filled to 30 bytes, 3 and 4, the view
// rectangle and colour, four reserved words, the marker 20 and 0 sources.
TEST(ViewFileWriter, EmptyDefinitionIsTheTablesNinetyBytes)
{
    Definition empty;
    empty.header.x = 1.0f;
    empty.header.y = 2.0f;
    empty.header.width = 3.0f;
    empty.header.height = 4.0f;
    empty.header.r = 0.5f;
    empty.header.g = 0.25f;
    empty.header.b = 1.0f;
    std::memset(empty.header.legacyText, 'L', sizeof empty.header.legacyText);
    Files files;
    files.save("empty.v", empty);
    const std::string expected = "564945572046494c4520332e340a0000000000000000000000000000000000000003"
                                 "00000004"
                                 "3f800000400000004040000040800000"
                                 "3f0000003e8000003f800000"
                                 "00000000000000000000000000000000"
                                 "0000001400000000";
    EXPECT_EQ(hex(files.bytesOf("empty.v")), expected);
    EXPECT_EQ(files.bytesOf("empty.v").size(), 90u);
    EXPECT_EQ(nr_elements, 0);
}

class ViewFileFixture : public testing::TestWithParam<sampleview::Fixture> {};

// Every stored field of every type block, action, threshold, source and
// variable: the checker reads from the file what the model holds, the
// reader gives back the same model, and writing that gives the same bytes.
TEST_P(ViewFileFixture, WriteCheckReadWriteAgain)
{
    Definition model;
    GetParam().build(model);
    Files files;
    const std::vector<std::string> checked = files.save("first.v", model);
    EXPECT_EQ(firstDifference(checked, describe(model)), "");

    Definition read;
    ASSERT_EQ(load(files.path("first.v"), read), 0);
    EXPECT_EQ(firstDifference(describe(read), describe(model)), "");
    EXPECT_EQ(std::memcmp(&read.header, &model.header, offsetof(VIEW_HEADER_STRUCT, legacyText)), 0);

    takeBackSlotGrowth(read.sources, model.sources);
    files.save("second.v", read);
    EXPECT_EQ(files.bytesOf("second.v"), files.bytesOf("first.v"));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ViewFileFixture, testing::ValuesIn(sampleview::fixtures()),
                         [](const testing::TestParamInfo<sampleview::Fixture>& info) { return std::string(info.param.name); });

// A generated definition with every type, groups, actions with thresholds
// and sources: the same three oracles on a larger file.
TEST(ViewFileGenerated, FiveHundredElementsRoundTrip)
{
    Definition model;
    sampleview::generate(model, 500);
    Files files;
    EXPECT_EQ(firstDifference(files.save("first.v", model), describe(model)), "");
    EXPECT_EQ(nr_elements, countElements(model.elements));
    Definition read;
    ASSERT_EQ(load(files.path("first.v"), read), 0);
    EXPECT_EQ(countElements(read.elements), 500);
    EXPECT_EQ(firstDifference(describe(read), describe(model)), "");
    takeBackSlotGrowth(read.sources, model.sources);
    files.save("second.v", read);
    EXPECT_EQ(files.bytesOf("second.v"), files.bytesOf("first.v"));
}

// A name or id that fills its field without a NUL is cut in the file
// only; 63 and 255 characters are stored whole with n = 64 and 256.
TEST(ViewFileWriter, LongNamesAreCutInTheFileNotInTheModel)
{
    struct Case {
        size_t nameLength, idLength;
        int32_t storedName, storedId;
    };
    for (const Case c : {Case{63, 255, 64, 256}, Case{64, 256, 64, 256}, Case{0, 0, 1, 1}, Case{5, 9, 6, 10}}) {
        Definition model;
        ELEMENT_STRUCT* line = elementCreate(ELEMENT_LINE);
        elementAppend(line, &model.elements);
        std::memset(line->name, 'n', sizeof line->name);
        std::memset(line->id, 'i', sizeof line->id);
        if (c.nameLength < sizeof line->name)
            line->name[c.nameLength] = '\0';
        if (c.idLength < sizeof line->id)
            line->id[c.idLength] = '\0';
        char nameBefore[64];
        std::memcpy(nameBefore, line->name, sizeof nameBefore);

        Files files;
        files.save("names.v", model);
        const std::string bytes = files.bytesOf("names.v");
        Bytes expected;
        expected.i32(ELEMENT_LINE).i32(c.storedName).field(std::string(size_t(c.storedName) - 1, 'n'), size_t(c.storedName));
        expected.i32(c.storedId).field(std::string(size_t(c.storedId) - 1, 'i'), size_t(c.storedId));
        EXPECT_EQ(hex(bytes.substr(kBody, expected.size())), hex(expected.str())) << c.nameLength;
        EXPECT_EQ(std::memcmp(nameBefore, line->name, sizeof nameBefore), 0) << "the model keeps its name";

        Definition read;
        ASSERT_EQ(load(files.path("names.v"), read), 0);
        EXPECT_EQ(std::string(read.elements->name), std::string(size_t(c.storedName) - 1, 'n'));
        EXPECT_EQ(std::string(read.elements->id), std::string(size_t(c.storedId) - 1, 'i'));
    }
}

// Fixed fields are written whole, and nothing of what lies behind a text's
// NUL in memory reaches the file (the checker refuses non-zero tails).
TEST(ViewFileWriter, FieldTailsAreZeroWhateverMemoryHolds)
{
    Definition model;
    Values v;
    ELEMENT_STRUCT* rect = sampleview::addElement(&model.elements, ELEMENT_RECT, v);
    ACTION_STRUCT* action = sampleview::addAction(rect, v, 1);
    DD_DATA_TYPE_STRUCT* source = sampleview::addSource(&model.sources, v, 2, 1, 1, 1);
    for (char* field : {action->varName, action->varName2, action->format, action->polyline, source->var->name,
                        source->var->defaultValue, source->para[0].text, source->var->para[0].text}) {
        std::memset(field, 'X', 64);
        std::memcpy(field, "ok", 3);
    }
    std::memset(rect->name, 'X', sizeof rect->name);
    std::memcpy(rect->name, "R", 2);
    Files files;
    const std::vector<std::string> lines = files.save("tails.v", model);
    EXPECT_EQ(firstDifference(lines, describe(model)), "");
    const std::string bytes = files.bytesOf("tails.v");
    EXPECT_EQ(bytes.find("XXXX"), std::string::npos);
}

// A text element stores its length without the NUL and the text with it.
TEST(ViewFileWriter, TextLengthCountsWithoutTheNul)
{
    for (const std::string& text : {std::string("abc"), std::string(255, 't'), std::string()}) {
        Definition model;
        ELEMENT_STRUCT* element = elementCreate(ELEMENT_TEXT);
        elementAppend(element, &model.elements);
        auto* record = static_cast<TEXT_STRUCT*>(element->typeRecord);
        std::memcpy(record->text, text.data(), text.size());
        record->text[text.size()] = '\0';
        Files files;
        files.save("text.v", model);
        const std::string bytes = files.bytesOf("text.v");
        // code, name and id (of the default name), 148 bytes of block, then n.
        const size_t at = kBody + 4 + 4 + std::strlen(element->name) + 1 + 4 + std::strlen(element->id) + 1 + 148;
        EXPECT_EQ(hex(bytes.substr(at, 4 + text.size() + 1)), hex(Bytes().i32(int32_t(text.size())).raw(text).zeros(1).str()));
        Definition read;
        ASSERT_EQ(load(files.path("text.v"), read), 0);
        EXPECT_EQ(std::string(static_cast<TEXT_STRUCT*>(read.elements->typeRecord)->text), text);
    }
}

// A group writes its record, the member count, the members and then its
// own actions; every record written counts.
TEST(ViewFileWriter, GroupsCountEveryRecordWritten)
{
    Definition model;
    Values v;
    ELEMENT_STRUCT* group = sampleview::addElement(&model.elements, ELEMENT_GROUP, v);
    sampleview::addElement(&group->children, ELEMENT_LINE, v, group);
    sampleview::addElement(&group->children, ELEMENT_SCISSOR, v, group);
    sampleview::addAction(group, v, 0);
    Files files;
    const std::vector<std::string> lines = files.save("group.v", model);
    EXPECT_EQ(nr_elements, 3);
    const std::vector<std::string> head(lines.begin() + 9, lines.begin() + 13);
    EXPECT_EQ(head, (std::vector<std::string>{"element=8", "name=\"" + std::string(group->name) + "\"",
                                             "id=\"" + std::string(group->id) + "\"", "members=2"}));
    auto end = std::find(lines.begin(), lines.end(), "end=members");
    ASSERT_NE(end, lines.end());
    EXPECT_EQ(*(end + 1), "actions=1");
}

// The picture's own size goes with its pixels, whatever the record says;
// an image without a picture is stored 0 x 0 without pixels.
TEST(ViewFileWriter, ImagesCarryTheirPicturesSize)
{
    Definition model;
    Values v;
    ELEMENT_STRUCT* image = sampleview::addElement(&model.elements, ELEMENT_IMAGE, v);
    auto* record = static_cast<IMAGE_STRUCT*>(image->typeRecord);
    record->pixelWidth = 300;
    record->pixelHeight = 200;
    ELEMENT_STRUCT* bare = sampleview::addElement(&model.elements, ELEMENT_IMAGE, v);
    auto* bareRecord = static_cast<IMAGE_STRUCT*>(bare->typeRecord);
    txDelete(bareRecord->texture);
    bareRecord->texture = 0;
    bareRecord->pixelWidth = 5;
    Files files;
    const std::vector<std::string> lines = files.save("image.v", model);
    EXPECT_EQ(firstDifference(lines, describe(model)), "");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "pixelWidth=2"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "pixels=0 "), lines.end());

    Definition read;
    ASSERT_EQ(load(files.path("image.v"), read), 0);
    const auto* first = static_cast<IMAGE_STRUCT*>(read.elements->typeRecord);
    EXPECT_EQ(first->pixelWidth, 2);
    EXPECT_EQ(first->pixelHeight, 3);
    EXPECT_EQ(std::memcmp(txData(first->texture), txData(record->texture), 24), 0);
    const auto* second = static_cast<IMAGE_STRUCT*>(read.elements->next->typeRecord);
    EXPECT_EQ(txRecord(second->texture), nullptr);
}

// Slot counts above the slots a record was made with are written as empty
// slots, so the file's counts hold and nothing is read outside the arrays.
TEST(ViewFileWriter, CountsBeyondTheSlotsWriteEmptySlots)
{
    Definition model;
    Values v;
    DD_DATA_TYPE_STRUCT* source = sampleview::addSource(&model.sources, v, 7, 2, 2, 1);
    source->nPara = 12;
    source->nVarPara = 11;
    Files files;
    const std::vector<std::string> lines = files.save("slots.v", model);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "p=12"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "text=\"\""), (12 - 2) + (11 - 2));
    Definition read;
    ASSERT_EQ(load(files.path("slots.v"), read), 0);
    EXPECT_EQ(read.sources->nPara, 12);
    EXPECT_EQ(read.sources->var->nPara, 11);
}

// A save is whole or not at all. A disk that fills up, whether the file
// fits in one buffer or takes many, fails with the log line and leaves the
// old file as it was, nothing beside it; a path that is no regular file (a
// FIFO, a device) or lies in no folder is refused after "file open", without
// being opened.
TEST(ViewFileWriter, FailedWritesReturnMinusOneAndKeepTheOldFile)
{
    Files files;
    const std::string target = files.path("view.v");
    const std::string fifo = files.path("pipe.v");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string old = "an old view file";
    const struct Case {
        const char* what;
        int elements;
        std::string path;
        std::string said;  // in the log, or else on standard error
    } cases[] = {
        {"one buffer", 1, target, "saveFile: cannot write " + target + ": File too large\n"},
        {"many buffers", 500, target, "saveFile: cannot write " + target + ": File too large\n"},
        {"a FIFO", 1, fifo, ""},
        {"a device", 1, "/dev/full", ""},
        {"no folder", 1, "/nonexistent-folder/view.v", ""},
    };
    setLogLevel(1);
    for (const Case& c : cases) {
        Definition model;
        sampleview::generate(model, c.elements);
        files.save("view.v", model);
        const std::size_t size = files.bytesOf("view.v").size();
        files.write("view.v", old);
        modeltest::takeLog();

        int result = 0;
        testing::internal::CaptureStderr();
        const bool returned = testfs::returnsWithoutWriter(fifo, [&] {
            std::unique_ptr<testfs::FileSizeLimit> limit;
            if (!c.said.empty())
                limit = std::make_unique<testfs::FileSizeLimit>(size - 100);
            result = saveFile(c.path.c_str(), model.elements, model.sources, &model.header);
        });
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(returned) << c.what;
        EXPECT_EQ(result, -1) << c.what << ": " << size << " bytes";
        EXPECT_EQ(modeltest::takeLog(), c.said) << c.what;
        EXPECT_EQ(errors.rfind("file open: ", 0) == 0, c.said.empty()) << c.what << ": " << errors;
        EXPECT_TRUE(files.bytesOf("view.v") == old) << c.what << ": the old file replaced";
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo) << c.what;
        EXPECT_EQ(testfs::namesIn(std::filesystem::path(target).parent_path()),
                  (std::vector<std::string>{"pipe.v", "view.v"}))
            << c.what;
    }
}

// The circle's radii are not stored: whatever they were, a read gives 100.
TEST(ViewFileReader, CircleRadiiComeBackAsOneHundred)
{
    Definition model;
    Values v;
    for (int code : {ELEMENT_CIRCLE, ELEMENT_ARC}) {
        ELEMENT_STRUCT* circle = sampleview::addElement(&model.elements, code, v);
        static_cast<CIRCLE_STRUCT*>(circle->typeRecord)->rx = 7.0f;
        static_cast<CIRCLE_STRUCT*>(circle->typeRecord)->ry = 9.0f;
    }
    Files files;
    files.save("circles.v", model);
    Definition read;
    ASSERT_EQ(load(files.path("circles.v"), read), 0);
    for (ELEMENT_STRUCT* e = read.elements; e; e = e->next) {
        EXPECT_EQ(static_cast<CIRCLE_STRUCT*>(e->typeRecord)->rx, 100.0f);
        EXPECT_EQ(static_cast<CIRCLE_STRUCT*>(e->typeRecord)->ry, 100.0f);
    }
}

// Every read enlarges a variable parameter slot to 12 bytes beyond the
// length stored, and the writer writes the whole slot: each save and read
// makes the slots 12 bytes larger, their texts unchanged.
TEST(ViewFileReader, ParameterSlotsGrowByTwelveOnEveryRead)
{
    Definition model;
    Values v;
    DD_DATA_TYPE_STRUCT* source = sampleview::addSource(&model.sources, v, 3, 0, 2, 1);
    DD_PARAMETER_STRUCT& wide = source->var->para[1];
    std::free(wide.text);
    wide.size = 100;
    wide.text = static_cast<char*>(std::calloc(100, 1));
    std::memset(wide.text, 'w', 90);
    Files files;
    files.save("slots-1.v", model);
    Definition read;
    ASSERT_EQ(load(files.path("slots-1.v"), read), 0);
    EXPECT_EQ(read.sources->var->para[0].size, 76);
    EXPECT_EQ(read.sources->var->para[1].size, 112);
    EXPECT_EQ(std::string(read.sources->var->para[1].text), std::string(90, 'w'));
    files.save("slots-2.v", read);
    EXPECT_EQ(files.bytesOf("slots-2.v").size(), files.bytesOf("slots-1.v").size() + 2 * 12);
    Definition again;
    ASSERT_EQ(load(files.path("slots-2.v"), again), 0);
    EXPECT_EQ(again.sources->var->para[0].size, 88);
    EXPECT_EQ(again.sources->var->para[1].size, 124);
    EXPECT_EQ(std::string(again.sources->var->para[1].text), std::string(90, 'w'));
}

// The stream primitives that editing hosts use.
TEST(ViewFilePrimitives, BigEndianOnStdioStreams)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(PPutFInt(-2, stream), 0);
    EXPECT_EQ(PPutFFloat(stream, 1.5f), 0);
    EXPECT_EQ(PPutFString("abcdef", stream, 4), 0);
    std::rewind(stream);
    unsigned char bytes[12];
    ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, stream), sizeof bytes);
    EXPECT_EQ(hex(std::string(reinterpret_cast<char*>(bytes), sizeof bytes)), "fffffffe3fc0000061626364");
    std::rewind(stream);
    EXPECT_EQ(PGetFInt(stream), -2);
    EXPECT_EQ(PGetFFloat(stream), 1.5f);
    char field[4];
    EXPECT_EQ(PGetFString(field, stream, 4), 0);
    EXPECT_STREQ(field, "abc");
    EXPECT_EQ(PGetFInt(stream), -1) << "the end of the file";
    std::fclose(stream);
}
