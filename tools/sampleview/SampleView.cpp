// Writes the fuzzing seeds of the binary view file reader: every fixture,
// a generated definition, groups nested 64 and 65 deep, cut copies and
// hand-made hostile files.
//
//   sampleview --seeds DIR
#include "SampleViews.h"

#include "files/byteSink.h"
#include "files/viewFile.h"
#include "util/log.h"

#include "Lettrix.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace sampleview;
using viewfile::ByteSink;

namespace {

// Creates or truncates the file. The result is the stream's state after the write, so a file that
// cannot be opened gives false.
bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reads the whole file. A file that cannot be opened yields an empty vector, because the failed
// stream gives no characters.
std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The prefix and the field width get the same number, so a declared length is not matched to the
// string here. ("ID", 257) declares 257 bytes, and how field fills past the text is up to
// ByteSink. A zero or negative length writes only the prefix.
void text(ByteSink& out, const char* value, int32_t length)
{
    out.i32(length);
    out.field(value, static_cast<size_t>(length > 0 ? length : 0));
}

// Header and config block of a file of that revision, then `body`.
std::vector<uint8_t> handMade(int major, int minor, const std::function<void(ByteSink&)>& body)
{
    ByteSink out;
    // The header buffer holds 30 characters plus snprintf's terminator. For revision 3.4 the text
    // is "VIEW FILE 3.4\n".
    char header[31];
    std::snprintf(header, sizeof header, "VIEW FILE %d.%d\n", major, minor);
    out.field(header, sizeof header, 30);
    // After the header text, the revision is repeated as two int32 values.
    out.i32(major);
    out.i32(minor);
    // The config block is seven floats followed by 16 zero bytes. The 640 and 480 pair is its only
    // nonzero content.
    const float config[] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 0.0f};
    out.floats(config, 7);
    out.zeros(16);
    body(out);
    return out.data();
}

// An element record frame: code, name and id as given.
void frame(ByteSink& out, int32_t code, int32_t nameLength = 2, int32_t idLength = 3)
{
    out.i32(code);
    text(out, "N", nameLength);
    text(out, "ID", idLength);
}

// Writes the tag 20 with a count of 0. The source-count seed writes the same tag followed by
// 0x7fffffff.
void endWithoutData(ByteSink& out)
{
    out.i32(20);
    out.i32(0);
}

// Each seed is a short file that breaks one expectation and is named after the field it stresses.
// Every seed is written even if an earlier one fails.
bool hostileSeeds(const fs::path& folder)
{
    struct Seed {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Seed> seeds;
    // Starts like the header text but differs at the ninth letter and stops after ten bytes.
    seeds.push_back({"not-a-view", {'V', 'I', 'E', 'W', ' ', 'F', 'I', 'L', 'X', 0}});
    seeds.push_back({"rev-3.5", handMade(3, 5, endWithoutData)});
    seeds.push_back({"rev-1.17", handMade(1, 17, endWithoutData)});
    // A major revision far beyond those of the other seeds.
    seeds.push_back({"rev-huge", handMade(21474836, 99, endWithoutData)});
    seeds.push_back({"config-only", handMade(3, 4, [](ByteSink&) {})});
    seeds.push_back({"source-count", handMade(3, 4, [](ByteSink& out) {
                         out.i32(20);
                         out.i32(0x7fffffff);
                     })});
    // Frame code 8 followed by a count of 0x40000000 (1,073,741,824), with nothing after it.
    seeds.push_back({"member-count", handMade(3, 3, [](ByteSink& out) {
                         frame(out, 8);
                         out.i32(0x40000000);
                     })});
    // A name length of 0 where frame's default is 2.
    seeds.push_back({"name-length", handMade(3, 4, [](ByteSink& out) {
                         frame(out, 5, 0, 3);
                         endWithoutData(out);
                     })});
    seeds.push_back({"id-length", handMade(3, 4, [](ByteSink& out) {
                         // An id length of 257 for a two-letter id.
                         frame(out, 5, 2, 257);
                         endWithoutData(out);
                     })});
    seeds.push_back({"image-size", handMade(3, 4, [](ByteSink& out) {
                         frame(out, 7);
                         out.zeros(184);
                         // Both values are at int32 maximum, which a width-times-height product
                         // would overflow.
                         out.i32(0x7fffffff);
                         out.i32(0x7fffffff);
                         out.zeros(16);
                         out.i32(0);
                         endWithoutData(out);
                     })});
    seeds.push_back({"text-length", handMade(3, 4, [](ByteSink& out) {
                         frame(out, 10);
                         out.zeros(148);
                         // Declares 300 bytes, then writes 301 zero bytes before the next field.
                         out.i32(300);
                         out.zeros(301);
                         out.i32(0);
                         endWithoutData(out);
                     })});
    seeds.push_back({"point-count", handMade(3, 4, [](ByteSink& out) {
                         frame(out, 13);
                         out.zeros(72);
                         // A count of 0x7ffffff0 (2,147,483,632) with no points after it.
                         out.i32(0x7ffffff0);
                     })});
    seeds.push_back({"unknown-codes", handMade(3, 4, [](ByteSink& out) {
                         // Each unlisted code, including negative ones, is followed by one zero
                         // int32, so the reader must step over each of them.
                         for (int32_t code : {9, 15, -1, -7, 1000}) {
                             frame(out, code);
                             out.i32(0);
                         }
                         endWithoutData(out);
                     })});
    seeds.push_back({"variable-parameter", handMade(3, 4, [](ByteSink& out) {
                         out.i32(20);
                         out.i32(1);
                         out.i32(3);
                         out.i32(0);
                         out.i32(1);
                         out.i32(1);
                         out.i32(0);
                         out.zeros(128);
                         out.i32(7);
                         out.i32(0);
                     })});
    // Claims a stream without a known end may carry, in files that end a
    // few bytes on: a variable of 6.3 million parameters, a parameter text
    // of 50 MB and a source of 900,000 parameters.
    const auto oneSource = [](ByteSink& out, int32_t p, int32_t q) {
        out.i32(20);
        out.i32(1);
        out.i32(1);
        out.i32(p);
        out.i32(q);
    };
    // The source claims 6,300,000 parameters, but only three entries of a four-byte text follow.
    seeds.push_back({"stream-parameter-count", handMade(3, 4, [&](ByteSink& out) {
                         oneSource(out, 0, 6300000);
                         out.i32(1);
                         out.i32(0);
                         out.zeros(128);
                         for (int32_t k = 0; k < 3; ++k) {
                             out.i32(k);
                             text(out, "abc", 4);
                         }
                     })});
    seeds.push_back({"stream-parameter-length", handMade(3, 4, [&](ByteSink& out) {
                         oneSource(out, 0, 1);
                         out.i32(1);
                         out.i32(0);
                         out.zeros(128);
                         out.i32(0);
                         // Declares 50,000,000 bytes and supplies 3.
                         out.i32(50000000);
                         out.field("abc", 3);
                     })});
    seeds.push_back({"stream-source-parameters", handMade(3, 4, [&](ByteSink& out) {
                         // 900,000 source parameters, followed only by a zero and 64 zero bytes.
                         oneSource(out, 900000, 0);
                         out.i32(0);
                         out.zeros(64);
                     })});
    bool ok = true;
    // `&=` keeps the loop going after a failed write, so every seed is still attempted.
    for (const Seed& seed : seeds)
        ok &= writeBytes(folder / seed.name, seed.bytes);
    return ok;
}

// `depth` groups inside each other around one line.
void nest(Definition& d, int depth)
{
    // Each new group becomes the parent, and its children list becomes the target of the next one.
    // Depth 64 gives 64 groups with the line at the bottom, and depth 0 puts the line at the top
    // level.
    Values v;
    ELEMENT_STRUCT** list = &d.elements;
    ELEMENT_STRUCT* parent = nullptr;
    for (int k = 0; k < depth; ++k) {
        parent = addElement(list, ELEMENT_GROUP, v, parent);
        list = &parent->children;
    }
    addElement(list, ELEMENT_LINE, v, parent);
}

bool writeSeeds(const fs::path& folder)
{
    // The error is ignored here. If the directory cannot be made, the saves that follow fail and
    // the result is false.
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true;
    // The fixtures must be written first, because the cut copies below read the "groups" file back
    // from this folder.
    for (const Fixture& fixture : fixtures()) {
        Definition d;
        fixture.build(d);
        // saveFile reports success as 0.
        ok &= saveFile((folder / fixture.name).c_str(), d.elements, d.sources, &d.header) == 0;
    }
    Definition generated;
    generate(generated, 40);
    ok &= saveFile((folder / "generated-40").c_str(), generated.elements, generated.sources, &generated.header) == 0;
    for (int depth : {64, 65}) {
        Definition nested;
        nest(nested, depth);
        const fs::path path = folder / ("nested-" + std::to_string(depth));
        ok &= saveFile(path.c_str(), nested.elements, nested.sources, &nested.header) == 0;
    }
    // Cut copies of the groups fixture: inside a member, an action, the data block.
    const std::vector<uint8_t> groups = readBytes(folder / "groups");
    // For a 200-byte file this cuts at 37, 90, 100 and 197 bytes. A cut not shorter than the file
    // is skipped.
    for (size_t keep : {size_t(37), size_t(90), groups.size() / 2, groups.size() - 3}) {
        if (keep < groups.size())
            ok &= writeBytes(folder / ("groups-cut-" + std::to_string(keep)),
                             std::vector<uint8_t>(groups.begin(), groups.begin() + long(keep)));
    }
    // The && short-circuits, so the hostile seeds are written only if every earlier write
    // succeeded.
    return ok && hostileSeeds(folder);
}

} // namespace

int main(int argc, char** argv)
{
    // Without a GL context the font library only reports what it cannot make.
    ftSetDebugLevel(0);
    setLogLevel(0);
    // Exit codes: 0 when every seed was written, 1 when any write failed, 2 for wrong usage.
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0)
        return writeSeeds(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: sampleview --seeds DIR\n");
    return 2;
}
