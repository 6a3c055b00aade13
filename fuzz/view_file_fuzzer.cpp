// The binary view file reader on arbitrary bytes, into lists that already
// hold an element and a data source. A refused file must leave the lists
// and the header as they were; an accepted one is appended behind them,
// and writing what was read must give a file that reads back with every
// variable parameter slot 12 bytes larger and, those taken back, writes
// again to the same bytes. The revision's stream reader, on the same bytes
// behind the header, must come to the same result and the same definition.
#include "elements/element.h"
#include "files/readerFamily.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "util/log.h"

#include "Lettrix.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 1 << 22;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Scratch {
    std::string folder;
    std::string file;
    Scratch()
    {
        char pattern[] = "/tmp/view_file_fuzzer.XXXXXX";
        check(mkdtemp(pattern) != nullptr);
        folder = pattern;
        file = folder + "/written.v";
    }
    ~Scratch()
    {
        std::remove(file.c_str());
        rmdir(folder.c_str());
    }
};

const std::string& scratchFile()
{
    static Scratch scratch;
    return scratch.file;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    check(file != nullptr);
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

struct Lists {
    ELEMENT_STRUCT* elements = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    VIEW_HEADER_STRUCT header{};
    ~Lists()
    {
        elementDeleteAll(&elements);
        delDataTypeAll(&sources, 0);
    }
};

// Writes the lists (without the elements and sources in front of `first`)
// and returns the file's bytes.
std::vector<uint8_t> written(ELEMENT_STRUCT* first, DD_DATA_TYPE_STRUCT* firstSource, const VIEW_HEADER_STRUCT& header)
{
    check(saveFile(scratchFile().c_str(), first, firstSource, &header) == 0);
    return readAll(scratchFile());
}

// A read enlarges a variable parameter slot to 12 bytes beyond the stored
// length, so reading a written file again gives slots 12 bytes larger than
// the ones written; they are taken back to the sizes written.
void takeBackGrowth(DD_DATA_TYPE_STRUCT* readAgain, const DD_DATA_TYPE_STRUCT* written)
{
    for (; readAgain && written; readAgain = readAgain->next, written = written->next) {
        const VARIABLE_STRUCT* w = written->var;
        for (VARIABLE_STRUCT* v = readAgain->var; v && w; v = v->next, w = w->next)
            for (int32_t k = 0; k < v->nPara; ++k) {
                check(v->para[k].size == w->para[k].size + 12);
                v->para[k].size = w->para[k].size;
            }
    }
}

constexpr std::size_t kHeaderBytes = 38;

int32_t big32(const uint8_t* bytes)
{
    return static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
                                uint32_t(bytes[3]));
}

// The reader family of the header's revision, or NULL.
const viewfile::Family* familyOf(const uint8_t* data, std::size_t size, int& revision)
{
    if (size < kHeaderBytes || std::memcmp(data, "VIEW FILE", 9) != 0)
        return nullptr;
    const long long number = static_cast<long long>(big32(data + 30)) * 100 + big32(data + 34);
    if (number < 0 || number > INT32_MAX)
        return nullptr;
    revision = static_cast<int>(number);
    return viewfile::familyOf(revision);
}

// The bytes behind the header through the family's stream reader (a memory
// stream, which has no known end): the load's result, and when it read the
// definition, the same file written. A refused stream is back behind the
// header with nothing read; a read one is at its end.
void streamAgrees(const uint8_t* data, std::size_t size, int result, const std::vector<uint8_t>* file)
{
    int revision = 0;
    const viewfile::Family* family = familyOf(data, size, revision);
    if (!family)
        return;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    check(stream != nullptr && std::fseek(stream, long(kHeaderBytes), SEEK_SET) == 0);
    Lists streamed;
    const int streamResult =
        viewfile::loadFamily("fuzz", *family, stream, &streamed.elements, &streamed.sources, &streamed.header, revision);
    check(streamResult == result);
    if (streamResult != 0) {
        check(streamed.elements == nullptr && streamed.sources == nullptr);
        check(std::ftell(stream) == long(kHeaderBytes));
    } else {
        check(std::fgetc(stream) == EOF);
        viewfile::postLoad(streamed.elements);
        check(file && written(streamed.elements, streamed.sources, streamed.header) == *file);
    }
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        setLogLevel(0);
        ftSetDebugLevel(0);
        return true;
    }();
    (void)quiet;
    if (size > kMaxInput)
        return 0;

    Lists lists;
    ELEMENT_STRUCT* before = elementCreate(ELEMENT_LINE);
    check(before != nullptr);
    elementAppend(before, &lists.elements);
    DD_DATA_TYPE_STRUCT* source = createDataType(1);
    check(source != nullptr);
    appendDataType(&lists.sources, source);
    std::memset(&lists.header, 0x5a, sizeof lists.header);
    const VIEW_HEADER_STRUCT header = lists.header;

    const int result = loadFileData(data, size, "fuzz", &lists.elements, &lists.sources, &lists.header);
    check(lists.elements == before && lists.sources == source);
    if (result != 0) {
        check(result < 0);
        check(before->next == nullptr && source->next == nullptr);
        check(std::memcmp(&header, &lists.header, sizeof header) == 0);
        streamAgrees(data, size, result, nullptr);
        return 0;
    }

    const std::vector<uint8_t> first = written(before->next, source->next, lists.header);
    streamAgrees(data, size, result, &first);
    Lists again;
    check(loadFileData(first.data(), first.size(), "written", &again.elements, &again.sources, &again.header) == 0);
    takeBackGrowth(again.sources, source->next);
    check(written(again.elements, again.sources, again.header) == first);
    return 0;
}
