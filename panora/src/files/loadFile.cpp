// The binary view file reader: header, revision dispatch, the body loop and
// element records every revision family shares, the post-load pass and the
// entry points.
#include "files/viewFile.h"

#include "elements/elementType.h"
#include "elements/utility.h"
#include "files/readerFamily.h"
#include "util/boundary.h"
#include "util/log.h"
#include "util/regularFile.h"
#include "sources/dataType.h"
#include "util/stipple.h"

#include "elements/circle.h"
#include "elements/graph.h"
#include "elements/image.h"
#include "elements/line.h"
#include "elements/poly.h"
#include "elements/rect.h"
#include "elements/text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace viewfile {

namespace {

// The header is 30 bytes of text beginning with kMagic, followed by the major and minor revision
// as int32s.
constexpr size_t kHeaderText = 30;
constexpr char kMagic[] = "VIEW FILE";
// sizeof counts the terminating NUL, so only the visible characters are compared.
constexpr size_t kMagicBytes = sizeof kMagic - 1;
constexpr char kDashes[] = "-------------------------------------\n";

// Declared ahead because readMembers and readElement call each other for nested groups.
void readElement(Load& load, int32_t code, ElementTail& list, ELEMENT_STRUCT* parent);

// A group's member count and members, each with its own type code.
void readMembers(Load& load, ELEMENT_STRUCT* group)
{
    Cursor& in = load.in;
    // The depth test bounds the recursion through nested groups, failing with a Depth fault at
    // kMaxGroupDepth levels.
    if (load.depth >= kMaxGroupDepth) {
        in.fail(Fault::Depth);
        return;
    }
    // The count is held to the bytes left divided by the family's smallest record, so a count the
    // input cannot hold fails here as a Count fault before any member is made.
    const int32_t m = in.count(load.family.smallestRecord);
    ++load.depth;
    ElementTail members(&group->children);
    for (int32_t i = 0; i < m && in.ok(); ++i) {
        const int32_t code = in.i32();
        if (in.ok())
            readElement(load, code, members, group);
    }
    --load.depth;
}

// A record whose code has no type: read past and dropped.
void dropRecord(Load& load, int32_t code, size_t at)
{
    Cursor& in = load.in;
    // Names are read into no element, and only for families that store them on unknown types;
    // actions are read and freed in every case, so the cursor ends at the next record.
    if (load.family.unknownHasNames)
        load.family.names(in, nullptr);
    ACTION_STRUCT* actions = nullptr;
    load.family.actions(in, &actions);
    pxlist::removeAll(&actions, delAction);
    if (in.ok())
        logMsg(PX_LOG_WARNING, "loadFile: element of type %d at offset %zu of %s dropped\n", code, at, load.name);
}

// One element record after its type code, appended to the list before it
// is filled, so whatever a fault leaves is freed with the list.
void readElement(Load& load, int32_t code, ElementTail& list, ELEMENT_STRUCT* parent)
{
    Cursor& in = load.in;
    // The type code has already been read, so the record starts 4 bytes back; faults and the drop
    // warning report that offset.
    const size_t at = in.offset() - 4;
    if (!elementType(code)) {
        dropRecord(load, code, at);
        return;
    }
    ELEMENT_STRUCT* element = elementCreate(code);
    if (!element) {
        in.fail(Fault::Memory, at);
        return;
    }
    list.append(element);
    element->parent = parent;
    load.family.names(in, element);
    if (element->type == ELEMENT_GROUP) {
        readMembers(load, element);
    } else {
        // load.code passes the raw type code to the block reader, which tells the old text code
        // from the new one.
        load.code = code;
        load.family.block(load, element);
    }
    if (!in.ok())
        return;
    // Pick stickiness and actions come only after a clean block read, so an element left by a
    // fault has no actions.
    if (element->setPickSticky)
        element->setPickSticky(element);
    load.family.actions(in, &element->actions);
}

template <class Record>
void lineStipple(Record* record)
{
    // Turns the stored line style number into the stipple factor and pattern used for drawing.
    getLineStipple(record->lineStyle, &record->stippleFactor, &record->stipplePattern);
}

template <class Record>
void fillPattern(Record* record)
{
    // Copies PX_PATTERN_BYTES bytes of the bitmap for the record's pattern number into the record.
    std::memcpy(record->patternBits, getPattern(static_cast<unsigned>(record->pattern)), PX_PATTERN_BYTES);
}

template <class Record>
void shapeStyle(void* typeRecord)
{
    auto* record = static_cast<Record*>(typeRecord);
    lineStipple(record);
    fillPattern(record);
}

void postLoadElement(ELEMENT_STRUCT* element)
{
    void* record = element->typeRecord;
    // A null type record switches on -1, which matches no case, so only the group, action and
    // stickiness steps below run for it.
    switch (record ? element->type : -1) {
    case ELEMENT_GRAPH: {
        auto* graph = static_cast<GRAPH_STRUCT*>(record);
        getLineStipple(graph->gridLineStyle, &graph->gridStippleFactor, &graph->gridStipplePattern);
        break;
    }
    case ELEMENT_RECT:
        shapeStyle<RECT_STRUCT>(record);
        break;
    case ELEMENT_POLYLINE:
    case ELEMENT_POLYGON:
        shapeStyle<POLY_STRUCT>(record);
        break;
    case ELEMENT_CIRCLE:
    case ELEMENT_ARC:
        shapeStyle<CIRCLE_STRUCT>(record);
        break;
    case ELEMENT_TEXT:
        shapeStyle<TEXT_STRUCT>(record);
        break;
    case ELEMENT_LINE:
        lineStipple(static_cast<LINE_STRUCT*>(record));
        break;
    case ELEMENT_IMAGE:
        fillPattern(static_cast<IMAGE_STRUCT*>(record));
        break;
    default:
        break;
    }
    // Groups recurse into their children, so nested elements get the same pass.
    if (element->type == ELEMENT_GROUP)
        postLoad(element->children);
    // The line style thresholds of each action also get their stipple factor and pattern from
    // their stored values.
    for (ACTION_STRUCT* action = element->actions; action; action = action->next)
        for (TH_STRUCT* threshold = action->thLineStyle.list; threshold; threshold = threshold->next)
            getLineStipple(threshold->value, &threshold->stippleFactor, &threshold->stipplePattern);
    // Stickiness is set again here, after the styles above are filled in.
    if (element->setPickSticky)
        element->setPickSticky(element);
}

bool startsWithMagic(const uint8_t* data, size_t size)
{
    // A null block, or one shorter than the magic, fails without any read.
    return data && size >= kMagicBytes && std::memcmp(data, kMagic, kMagicBytes) == 0;
}

// The revision is a long long so that major * 100 + minor cannot overflow for any pair of int32s;
// for example, 3 and 2 give 302.
struct Parsed {
    int32_t major = 0;
    int32_t minor = 0;
    long long revision = 0;
    const Family* family = nullptr;
};

// Header and dispatch. False after logging when the file is no view file
// (result -1) or its revision has no reader (the cursor's fault).
bool readHeader(Cursor& in, const uint8_t* data, size_t size, Parsed& parsed)
{
    if (!startsWithMagic(data, size)) {
        in.fail(Fault::Format, 0);
        return false;
    }
    in.skip(kHeaderText);
    parsed.major = in.i32();
    parsed.minor = in.i32();
    if (!in.ok())
        return false;
    parsed.revision = static_cast<long long>(parsed.major) * 100 + parsed.minor;
    // Revisions outside 0 to INT_MAX get no family; a pair such as 3 and -5 gives 295, which
    // familyOf then judges.
    parsed.family = parsed.revision >= 0 && parsed.revision <= INT_MAX ? familyOf(static_cast<int>(parsed.revision))
                                                                        : nullptr;
    if (!parsed.family)
        return in.fail(Fault::Revision, kHeaderText);
    return true;
}

// The rest of the stream into `bytes`, in one allocation for a file whose
// size is known; false on a read error.
bool readRest(FILE* stream, std::vector<uint8_t>& bytes)
{
    struct stat info;
    const long at = std::ftell(stream);
    // Reserves space only for a regular file with a known position and bytes left; other streams
    // grow the vector chunk by chunk.
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && at >= 0 && info.st_size > at)
        bytes.reserve(bytes.size() + static_cast<size_t>(info.st_size - at));
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at end of file and on error, so ferror tells them apart.
    return std::ferror(stream) == 0;
}

// The whole file into memory: 0, the errno of a failed open (for the
// caller to report), or -1 after logging a failed read.
int readWholeFile(const char* function, const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = pxiOpenRegularFile(path);
    // An open that fails without setting errno still returns a positive code, EINVAL, which
    // callers can tell from the -1 of a failed read.
    if (!file)
        return errno != 0 ? errno : EINVAL;
    const bool failed = !readRest(file, bytes);
    std::fclose(file);
    if (!failed)
        return 0;
    logMsg(PX_LOG_ERROR, "%s: cannot read file %s\n", function, path);
    return -1;
}

int reportFormat(const Cursor& in, const char* function, const char* name)
{
    // A wrong format is logged alone, without the function, name or offset that other faults
    // carry.
    if (in.fault() == Fault::Format) {
        logMsg(PX_LOG_ERROR, "wrong file format\n");
        return faultResult(Fault::Format);
    }
    return reportFault(function, name, in);
}

// Header, progress lines and revision dispatch of a load (`config`: of
// loadConfigFile). The reader family, or NULL after logging, with the
// result to return in `result`.
const Family* startLoad(Cursor& in, const uint8_t* data, size_t size, bool config, const char* name, Parsed& parsed,
                        int& result)
{
    const char* function = config ? "loadConfigFile" : "loadFile";
    const bool known = readHeader(in, data, size, parsed);
    // Tested before anything else because a wrong format logs no progress lines.
    if (in.fault() == Fault::Format) {
        result = reportFormat(in, function, name);
        return nullptr;
    }
    // Progress lines appear for a readable header, even one whose revision has no reader; a file
    // that ends inside the header gets none.
    if (in.ok() || in.fault() == Fault::Revision) {
        logMsg(PX_LOG_INFO, "%s", kDashes);
        logMsg(PX_LOG_INFO, config ? "reading config from %s\n" : "reading view file from %s\n", name);
        logMsg(PX_LOG_INFO, config ? "Version = %d.%02d\n" : "Version = %d.%d\n", parsed.major, parsed.minor);
        logMsg(PX_LOG_INFO, "%s", kDashes);
    }
    if (in.fault() == Fault::Revision) {
        // A revision beyond 32 bits shows as the 32-bit number it wraps to.
        const auto revision = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(parsed.revision)));
        logMsg(PX_LOG_ERROR, config ? "loadConfigFile: rev %d not supported\n" : "loadFile: rev %d not supported\n",
               revision);
        result = faultResult(Fault::Revision);
        return nullptr;
    }
    // Any other fault at this point is a header cut short, reported with its offset.
    if (!known) {
        result = reportFault(function, name, in);
        return nullptr;
    }
    return parsed.family;
}

} // namespace

int reportFault(const char* function, const char* name, const Cursor& in)
{
    logMsg(PX_LOG_ERROR, "%s: %s (%s, offset %zu)\n", function, faultReason(in.fault()), name, in.faultOffset());
    return faultResult(in.fault());
}

bool readBody(Load& load, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources)
{
    Cursor& in = load.in;
    ElementTail elementTail(elements);
    SourceTail sourceTail(sources);
    // The body is one or more runs, each made of elements up to kEndOfElements followed by the
    // family's data sources; a new run starts while bytes remain.
    while (in.more()) {
        // The loop stops at the end code or at the first fault; the data step still runs after a
        // fault but reads nothing.
        for (int32_t code = in.i32(); in.ok() && code != kEndOfElements; code = in.i32())
            readElement(load, code, elementTail, nullptr);
        load.family.data(in, sourceTail, load.revision);
    }
    return in.ok();
}

bool readDefinition(Load& load, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    // The config is read into a copy, so the caller's header changes only when the whole
    // definition loads.
    VIEW_HEADER_STRUCT read = *header;
    load.family.config(load.in, read);
    ELEMENT_STRUCT* newElements = nullptr;
    DD_DATA_TYPE_STRUCT* newSources = nullptr;
    // On failure or an exception, only the lists built by this load are freed; the caller's lists
    // and header stay as they were.
    const auto discard = [&] {
        elementDeleteAll(&newElements);
        delDataTypeAll(&newSources, 0);
    };
    bool complete = false;
    try {
        complete = load.in.ok() && readBody(load, &newElements, &newSources);
    } catch (...) {
        discard();
        // The exception is rethrown after cleanup, so the caller's boundary still sees it.
        throw;
    }
    if (!complete) {
        discard();
        return false;
    }
    *header = read;
    // New elements and sources go after whatever the caller's lists already held.
    pxlist::appendList(elements, newElements);
    pxlist::appendList(sources, newSources);
    return true;
}

void postLoad(ELEMENT_STRUCT* first)
{
    for (ELEMENT_STRUCT* element = first; element; element = element->next)
        postLoadElement(element);
}

namespace {

// Runs `read` on a cursor over the stream as it comes, which leaves the
// stream behind what was read; on a fault a stream with a position goes
// back where it was. 0, or the negative code (logged under `function`).
template <class Read>
int readStream(const char* function, FILE* stream, Read&& read)
{
    if (!stream)
        return PX_FILE_ERR_OPEN;
    // For an unseekable stream this is -1, and the stream is not repositioned after a failure.
    const long start = std::ftell(stream);
    const int result = pxiAtBoundary(function, int(PX_FILE_ERR_MEMORY), [&] {
        Cursor in(stream);
        read(in);
        // The cursor stopped at the error; it is said without an offset.
        if (std::ferror(stream)) {
            logMsg(PX_LOG_ERROR, "%s: %s\n", function, faultReason(Fault::ReadError));
            return faultResult(Fault::ReadError);
        }
        if (!in.ok())
            return reportFault(function, "stream", in);
        // Clears the end-of-file indicator that more() may have set at the end, so the stream can
        // be read on after a successful load.
        std::clearerr(stream);
        return int(PX_FILE_OK);
    });
    // After any failure, the indicators are cleared and the stream is put back at the position it
    // had on entry.
    if (result != PX_FILE_OK) {
        std::clearerr(stream);
        if (start >= 0)
            std::fseek(stream, start, SEEK_SET);
    }
    return result;
}

} // namespace

int loadFamily(const char* function, const Family& family, FILE* stream, ELEMENT_STRUCT** elements,
               DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header, int revision)
{
    if (!elements || !sources || !header)
        return PX_FILE_ERR_OPEN;
    return readStream(function, stream, [&](Cursor& in) {
        // Stream loads read no header: the family and revision come from the caller.
        Load load{in, family, revision, "stream"};
        // A failed definition shows as the cursor's fault, which readStream reports.
        readDefinition(load, elements, sources, header);
    });
}

int loadFamilyConfig(const char* function, const Family& family, FILE* stream, VIEW_HEADER_STRUCT* header)
{
    if (!header)
        return PX_FILE_ERR_OPEN;
    return readStream(function, stream, [&](Cursor& in) {
        // The config is read into a copy; the caller's header changes only when no fault occurred.
        VIEW_HEADER_STRUCT read = *header;
        family.config(in, read);
        if (in.ok())
            *header = read;
    });
}

int loadFamilyActions(const char* function, const Family& family, FILE* stream, ACTION_STRUCT** actions)
{
    if (!actions)
        return PX_FILE_ERR_OPEN;
    return readStream(function, stream, [&](Cursor& in) {
        ACTION_STRUCT* read = nullptr;
        family.actions(in, &read);
        // The actions read are appended only when the whole section read cleanly, and are freed
        // otherwise.
        if (in.ok())
            pxlist::appendList(actions, read);
        else
            pxlist::removeAll(&read, delAction);
    });
}

int loadFamilyData(const char* function, const Family& family, FILE* stream, DD_DATA_TYPE_STRUCT** sources,
                   int revision)
{
    if (!sources)
        return PX_FILE_ERR_OPEN;
    return readStream(function, stream, [&](Cursor& in) {
        DD_DATA_TYPE_STRUCT* read = nullptr;
        SourceTail tail(&read);
        family.data(in, tail, revision);
        if (in.ok())
            pxlist::appendList(sources, read);
        else
            delDataTypeAll(&read, 0);
    });
}

} // namespace viewfile

using namespace viewfile;

extern "C" {

int loadFileData(const unsigned char* data, size_t size, const char* name, ELEMENT_STRUCT** elements,
                 DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    if (!elements || !sources || !header)
        return PX_FILE_ERR_OPEN;
    if (!name)
        name = "(memory)";
    return pxiAtBoundary("loadFile", int(PX_FILE_ERR_MEMORY), [&] {
        // The cursor's base is 0, so fault offsets are positions in data.
        Cursor in(data, size);
        Parsed parsed;
        int result = PX_FILE_OK;
        const Family* family = startLoad(in, data, size, false, name, parsed, result);
        if (!family)
            return result;
        Load load{in, *family, static_cast<int>(parsed.revision), name};
        if (!readDefinition(load, elements, sources, header))
            return reportFault("loadFile", name, in);
        // The post-load pass walks the caller's whole list, including elements that were there
        // before this load.
        postLoad(*elements);
        return int(PX_FILE_OK);
    });
}

int loadFile(const char* path, ELEMENT_STRUCT** elements, DD_DATA_TYPE_STRUCT** sources, VIEW_HEADER_STRUCT* header)
{
    if (!elements || !sources || !header)
        return PX_FILE_ERR_OPEN;
    return pxiAtBoundary("loadFile", int(PX_FILE_ERR_MEMORY), [&] {
        std::vector<uint8_t> bytes;
        const int error = readWholeFile("loadFile", path, bytes);
        // Only a failed open is logged here, since a failed read was already logged by
        // readWholeFile; both return PX_FILE_ERR_OPEN.
        if (error > 0)
            logMsg(PX_LOG_ERROR, "cannot open file %s\n", path ? path : "(null)");
        if (error != 0)
            return int(PX_FILE_ERR_OPEN);
        return loadFileData(bytes.data(), bytes.size(), path, elements, sources, header);
    });
}

int loadConfigFile(const char* path, VIEW_HEADER_STRUCT* header)
{
    if (!header)
        return PX_FILE_ERR_OPEN;
    return pxiAtBoundary("loadConfigFile", int(PX_FILE_ERR_MEMORY), [&] {
        std::vector<uint8_t> bytes;
        const int error = readWholeFile("loadConfigFile", path, bytes);
        if (error > 0) {
            // Config loads report an open failure through perror and return the negated errno, for
            // example -ENOENT.
            errno = error;
            std::perror("file open");
            return -error;
        }
        if (error != 0)
            return int(PX_FILE_ERR_OPEN);
        Cursor in(bytes.data(), bytes.size());
        Parsed parsed;
        int result = PX_FILE_OK;
        const Family* family = startLoad(in, bytes.data(), bytes.size(), true, path, parsed, result);
        if (!family)
            return result;
        VIEW_HEADER_STRUCT read = *header;
        // Only the config section is read; whatever follows it in the file is left unread.
        family->config(in, read);
        if (!in.ok())
            return reportFault("loadConfigFile", path, in);
        *header = read;
        return int(PX_FILE_OK);
    });
}

} // extern "C"
