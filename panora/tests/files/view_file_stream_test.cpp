// The per-revision readers on streams without a position or an end: a pipe
// keeps the caller's bytes behind the record that was read, and a record
// that claims more than a stream may carry, or a body that never ends, is
// refused after reading no more than the claim or the limit. A claim within
// the limit costs memory only as its bytes arrive. A stream that ends inside
// an image, or fails, gives the caller nothing.
#include "AllocationWatch.h"
#include "ViewFileTestSupport.h"

#include "ModelTestSupport.h"

#include "files/readerFamily.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include "OldViewWriter.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace viewtest;

namespace {

// A pipe whose writer sends `block`, then `tail` over and over until
// `total` bytes are sent or the reading end is closed; the test reads
// through the stream.
class FedPipe
{
public:
    FedPipe(std::string block, std::string tail, size_t total)
    {
        m_oldPipeSignal = std::signal(SIGPIPE, SIG_IGN); // a closed reader ends the writer with EPIPE
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_stream = fdopen(fds[0], "rb");
        m_writer = std::thread([this, fd = fds[1], block = std::move(block), tail = std::move(tail), total] {
            bool open = send(fd, block);
            while (open && !tail.empty() && m_written < total)
                open = send(fd, tail.substr(0, total - m_written));
            close(fd);
        });
    }
    ~FedPipe()
    {
        if (m_stream)
            std::fclose(m_stream);
        if (m_writer.joinable())
            m_writer.join();
        std::signal(SIGPIPE, m_oldPipeSignal);
    }
    FILE* stream() const { return m_stream; }
    // Bytes the writer got into the pipe so far.
    size_t written() const { return m_written; }

private:
    bool send(int fd, const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                return false;
            at += size_t(n);
            m_written += size_t(n);
        }
        return true;
    }

    FILE* m_stream = nullptr;
    std::thread m_writer;
    std::atomic<size_t> m_written{0};
    void (*m_oldPipeSignal)(int) = SIG_DFL;
};

std::string rest(FILE* stream)
{
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.append(chunk, got);
    return bytes;
}

// What one reader call made of the stream, in lists of its own.
struct Read {
    ACTION_STRUCT* actions = nullptr;
    DD_DATA_TYPE_STRUCT* sources = nullptr;
    ELEMENT_STRUCT* elements = nullptr;
    VIEW_HEADER_STRUCT header{};
    ~Read()
    {
        pxlist::removeAll(&actions, delAction);
        delDataTypeAll(&sources, 0);
        elementDeleteAll(&elements);
    }
};

using Reader = std::function<int(FILE*, Read&)>;

const Reader kActions303 = [](FILE* s, Read& r) { return actionLoad_303(s, &r.actions); };
const Reader kData303 = [](FILE* s, Read& r) { return dataLoad_303(s, &r.sources, 304); };
const Reader kConfig303 = [](FILE* s, Read& r) { return loadConfigFile_303(s, &r.header); };
const Reader kFile303 = [](FILE* s, Read& r) { return loadFile_303(s, &r.elements, &r.sources, &r.header, 304); };

// An action of today's layout: its id, all else 0 and no thresholds.
Bytes& action(Bytes& b, int32_t id)
{
    return b.i32(id).zeros(396).zeros(5 * 12);
}

// The config block of today's layout: behind the 38 header bytes.
std::string config()
{
    return Bytes().header().str().substr(38);
}

// The writer's bytes in flight while the reader stops: what the pipe holds
// and the stream's buffer took.
constexpr size_t kInFlight = size_t(1) << 20;

} // namespace

// Each reader takes its record from the pipe and nothing behind it: the
// host reads its own bytes after the call, every one of them.
TEST(ViewFilePipes, TheHostKeepsItsBytesBehindTheRecord)
{
    std::string host;
    for (size_t i = 0; host.size() < (size_t(256) << 10); ++i)
        host += "host " + std::to_string(i) + "\n";
    Bytes actions;
    action(action(actions.i32(2), 5), 6);
    const struct {
        const char* name;
        Bytes block;
        Reader read;
        std::function<void(const Read&)> expect;
    } rows[] = {
        {"actionLoad_303", actions, kActions303,
         [](const Read& r) {
             ASSERT_NE(r.actions, nullptr);
             EXPECT_EQ(r.actions->id, 5);
             ASSERT_NE(r.actions->next, nullptr);
             EXPECT_EQ(r.actions->next->id, 6);
         }},
        {"dataLoad_303", Bytes().i32(1).i32(4).i32(0).i32(0).i32(0), kData303,
         [](const Read& r) {
             ASSERT_NE(r.sources, nullptr);
             EXPECT_EQ(r.sources->type, 4);
         }},
        {"loadConfigFile_303", Bytes().raw(config()), kConfig303,
         [](const Read& r) { EXPECT_EQ(r.header.width, 640.0f); }},
        {"actionLoad_100", Bytes().i32(1).i32(7).zeros(148),
         [](FILE* s, Read& r) { return actionLoad_100(s, &r.actions); },
         [](const Read& r) {
             ASSERT_NE(r.actions, nullptr);
             EXPECT_EQ(r.actions->id, 7);
         }},
        {"dataLoad_113", Bytes().i32(1).i32(5).i32(0).i32(0).i32(0),
         [](FILE* s, Read& r) { return dataLoad_113(s, &r.sources, 113); },
         [](const Read& r) {
             ASSERT_NE(r.sources, nullptr);
             EXPECT_EQ(r.sources->type, 5);
         }},
    };
    setLogLevel(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        modeltest::takeLog();
        FedPipe pipe(row.block.str(), host, row.block.size() + host.size());
        ASSERT_NE(pipe.stream(), nullptr);
        Read read;
        EXPECT_EQ(row.read(pipe.stream(), read), 0);
        row.expect(read);
        EXPECT_EQ(modeltest::takeLog(), "");
        const std::string after = rest(pipe.stream());
        EXPECT_EQ(after.size(), host.size());
        EXPECT_TRUE(after == host) << "the host's bytes, intact";
    }
}

// A record claiming more than a stream may carry, followed by bytes that
// never end: refused at the claim, before anything is made, while the
// writer has sent little more than the claim.
TEST(ViewFilePipes, AClaimBeyondTheLimitIsRefusedAtOnce)
{
    const int32_t huge = 0x7fffffff;
    const int32_t beyond = int32_t(viewfile::kStreamLimit) + 1;
    const struct {
        const char* name;
        Bytes block;
        Reader read;
        std::string reason;
    } rows[] = {
        {"an action count", Bytes().i32(huge), kActions303, "actionLoad_303: count larger than the bytes left"},
        {"a source count", Bytes().i32(huge), kData303, "dataLoad_303: count larger than the bytes left"},
        {"a variable parameter length",
         Bytes().i32(1).i32(1).i32(0).i32(1).i32(1).i32(0).field("V", 64).field("", 64).i32(0).i32(beyond),
         kData303, "dataLoad_303: text length out of range"},
        {"an image of 8000 x 8000 pixels",
         Bytes().raw(config()).frame(ELEMENT_IMAGE).zeros(32 + 16 + 136).i32(8000).i32(8000).zeros(16), kFile303,
         "loadFile_303: image size out of range"},
    };
    setLogLevel(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        modeltest::takeLog();
        FedPipe pipe(row.block.str(), std::string(65536, '\x5a'), 2 * viewfile::kStreamLimit);
        ASSERT_NE(pipe.stream(), nullptr);
        Read read;
        EXPECT_EQ(row.read(pipe.stream(), read), PX_FILE_ERR_DAMAGED);
        EXPECT_LT(pipe.written(), row.block.size() + kInFlight);
        EXPECT_EQ(read.actions, nullptr);
        EXPECT_EQ(read.sources, nullptr);
        EXPECT_EQ(read.elements, nullptr);
        const std::string log = modeltest::takeLog();
        EXPECT_EQ(log.rfind(row.reason, 0), 0u) << log;
    }
}

// A body whose records never end (records without a type, which are read
// past and kept nowhere) is read up to the limit and refused there.
TEST(ViewFilePipes, ABodyThatNeverEndsStopsAtTheLimit)
{
    const std::string dropped = Bytes().frame(9, std::string(63, 'n'), std::string(255, 'i')).noActions().str();
    std::string records;
    while (records.size() < 65536)
        records += dropped;
    FedPipe pipe(config(), records, 2 * viewfile::kStreamLimit);
    ASSERT_NE(pipe.stream(), nullptr);
    setLogLevel(1);
    modeltest::takeLog();
    Read read;
    EXPECT_EQ(kFile303(pipe.stream(), read), PX_FILE_ERR_DAMAGED);
    EXPECT_LT(pipe.written(), viewfile::kStreamLimit + kInFlight);
    EXPECT_EQ(read.elements, nullptr);
    const std::string log = modeltest::takeLog();
    EXPECT_EQ(log.rfind("loadFile_303: more than a stream may carry", 0), 0u) << log;
}

// A device that never ends gives each reader what its record needs: zero
// counts read as empty lists, and an element record of zeros has a name
// length of 0.
TEST(ViewFilePipes, ADeviceWithoutEndGivesEachReaderItsRecord)
{
    const struct {
        const char* name;
        Reader read;
        int result;
        float width; // of the header, 1 before the call
    } rows[] = {
        {"actionLoad_303", kActions303, 0, 1.0f},
        {"dataLoad_303", kData303, 0, 1.0f},
        {"loadConfigFile_303", kConfig303, 0, 0.0f},
        {"loadFile_303", kFile303, PX_FILE_ERR_DAMAGED, 1.0f},
    };
    setLogLevel(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FILE* zero = std::fopen("/dev/zero", "rb");
        ASSERT_NE(zero, nullptr);
        Read read;
        read.header.width = 1.0f;
        EXPECT_EQ(row.read(zero, read), row.result);
        EXPECT_EQ(read.actions, nullptr);
        EXPECT_EQ(read.sources, nullptr);
        EXPECT_EQ(read.elements, nullptr);
        EXPECT_EQ(read.header.width, row.width);
        std::fclose(zero);
    }
    setLogLevel(1);
}

namespace {

// A definition of revision 2.03 whose one image claims 100 x 100 pixels of
// three bytes and holds ten: the bytes a reader is given behind the header.
std::string shortOldImage()
{
    oldview::View view;
    view.major = 2;
    view.minor = 3;
    oldview::Element image;
    image.code = ELEMENT_IMAGE;
    image.fields = {{"name", std::string("img")}, {"id", std::string("i")}, {"pixelWidth", int32_t(100)},
                    {"pixelHeight", int32_t(100)}, {"pixels", std::vector<uint8_t>(10, 0x7f)}};
    view.sections[0].elements.push_back(image);
    view.sections[0].endMarker = false;
    const std::vector<uint8_t> file = oldview::write(view);
    return std::string(file.begin() + 38, file.end());
}

// The same bytes in a regular file, at its start.
FILE* regularFile(const std::string& bytes)
{
    FILE* file = std::tmpfile();
    if (file && (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fseek(file, 0, SEEK_SET)))
        std::fclose(file), file = nullptr;
    return file;
}

} // namespace

// An image whose pixels end early: a stream without a known end passes the
// size check (it may carry that much), then ends there; a regular file
// fails the size check. Both are a damaged file, and nothing is made.
TEST(ViewFilePipes, AnImageCutShortEndsTheReadAsInAFile)
{
    const struct {
        const char* name;
        std::string block;
        Reader read;
    } rows[] = {
        {"loadFile_203, pixels of three bytes", shortOldImage(),
         [](FILE* s, Read& r) { return loadFile_203(s, &r.elements, &r.sources, &r.header, 203); }},
        {"loadFile_303, pixels of four bytes",
         Bytes().raw(config()).frame(ELEMENT_IMAGE).zeros(32 + 16 + 136).i32(100).i32(100).zeros(16).zeros(10).str(),
         kFile303},
    };
    setLogLevel(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string function = std::string(row.name).substr(0, std::string(row.name).find(','));
        for (const bool piped : {true, false}) {
            SCOPED_TRACE(piped ? "pipe" : "regular file");
            modeltest::takeLog();
            std::unique_ptr<FedPipe> pipe;
            FILE* stream = nullptr;
            if (piped) {
                pipe = std::make_unique<FedPipe>(row.block, std::string(), row.block.size());
                stream = pipe->stream();
            } else {
                stream = regularFile(row.block);
            }
            ASSERT_NE(stream, nullptr);
            Read read;
            read.header.width = 1.0f;
            EXPECT_EQ(row.read(stream, read), PX_FILE_ERR_DAMAGED);
            EXPECT_EQ(read.elements, nullptr);
            EXPECT_EQ(read.sources, nullptr);
            EXPECT_EQ(read.header.width, 1.0f);
            const std::string log = modeltest::takeLog();
            const std::string reason = piped ? ": file ends early" : ": image size out of range";
            EXPECT_EQ(log.rfind(function + reason, 0), 0u) << log;
            if (!piped)
                std::fclose(stream);
        }
    }
}

namespace {

// A data block of today's layout with one source of `p` parameters and
// one variable of `q`, the first `sent` of the variable's parameters.
Bytes sourceWithVariable(int32_t p, int32_t q, int32_t sent)
{
    Bytes b;
    b.i32(1).i32(1).i32(p).i32(q);
    for (int32_t k = 0; k < p; ++k)
        b.i32(k).field("p" + std::to_string(k), 64);
    b.i32(1).i32(0).field("V", 64).field("default", 64);
    for (int32_t k = 0; k < sent; ++k)
        b.i32(k).text("q" + std::to_string(k));
    return b;
}

} // namespace

// A stream without a known end may carry 64 MiB, so counts and lengths
// within that pass their checks; the stream then ends a few bytes on. Each
// reader fails there as before, having allocated only for what arrived:
// no block beyond a mebibyte, no more than a few thousand blocks.
TEST(ViewFilePipes, AClaimCostsOnlyTheBytesThatArrive)
{
    Bytes bigText = sourceWithVariable(0, 1, 0);
    bigText.i32(0).i32(50000000).raw("abc");
    Bytes bigSource;
    bigSource.i32(1).i32(1).i32(900000).i32(0).i32(0).field("p0", 64).i32(1).field("p1", 64);
    Bytes oldVariable;
    oldVariable.i32(1).i32(5).i32(0).i32(900000).i32(1).i32(0).field("V", 64).i32(0).field("q0", 64);
    Bytes manyActions;
    action(manyActions.i32(100000), 1);
    Bytes manyMembers;
    manyMembers.raw(config()).frame(ELEMENT_GROUP).i32(3000000).frame(ELEMENT_LINE).lineBlock().noActions();
    const Bytes bigImage =
        Bytes().raw(config()).frame(ELEMENT_IMAGE).zeros(32 + 16 + 136).i32(4000).i32(4000).zeros(16).zeros(10);
    const struct {
        const char* name;
        Bytes block;
        Reader read;
        size_t faultAt; // where the field the stream ends in starts
    } rows[] = {
        {"a variable of 6.3 million parameters", sourceWithVariable(0, 6300000, 3), kData303, 0},
        {"a variable parameter text of 50 MB", bigText, kData303, bigText.size() - 3},
        {"a source of 900,000 parameters", bigSource, kData303, 0},
        {"a variable of 900,000 fixed parameters (1.13)", oldVariable,
         [](FILE* s, Read& r) { return dataLoad_113(s, &r.sources, 113); }, 0},
        {"100,000 actions", manyActions, kActions303, 0},
        {"a group of 3 million members", manyMembers, kFile303, 0},
        {"an image of 4000 x 4000 pixels", bigImage, kFile303, bigImage.size() - 10},
    };
    setLogLevel(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t faultAt = row.faultAt != 0 ? row.faultAt : row.block.size();
        modeltest::takeLog();
        FedPipe pipe(row.block.str(), std::string(), row.block.size());
        ASSERT_NE(pipe.stream(), nullptr);
        Read read;
        int result = 0;
        const testfs::Allocations seen = testfs::allocationsDuring([&] { result = row.read(pipe.stream(), read); });
        EXPECT_EQ(result, PX_FILE_ERR_DAMAGED);
        EXPECT_EQ(read.actions, nullptr);
        EXPECT_EQ(read.sources, nullptr);
        EXPECT_EQ(read.elements, nullptr);
        const std::string log = modeltest::takeLog();
        EXPECT_NE(log.find(": file ends early (stream, offset " + std::to_string(faultAt) + ")\n"), std::string::npos)
            << log;
        if (seen.largest < 0)
            continue;
        EXPECT_LT(seen.largest, 1 << 20) << "bytes in one block";
        EXPECT_LT(seen.count, 5000) << "heap blocks";
    }
    if (!testfs::haveAllocatorHooks())
        GTEST_SKIP() << "no allocator hooks in this build: allocations not checked";
}

// Parameters that arrive down a pipe fill their slots as the same bytes
// from a regular file do, slot counts included: at least ten, else as many
// as the record stores, however many were made before they came.
TEST(ViewFilePipes, ParametersFillTheirSlotsAsFromAFile)
{
    const struct {
        int32_t p, q;
    } shapes[] = {{0, 0}, {3, 2}, {16, 16}, {17, 33}, {1000, 300}};
    setLogLevel(1);
    for (const auto& shape : shapes) {
        SCOPED_TRACE("p " + std::to_string(shape.p) + ", q " + std::to_string(shape.q));
        const Bytes block = sourceWithVariable(shape.p, shape.q, shape.q);
        FedPipe pipe(block.str(), std::string(), block.size());
        FILE* file = regularFile(block.str());
        ASSERT_NE(pipe.stream(), nullptr);
        ASSERT_NE(file, nullptr);
        Read piped, filed;
        EXPECT_EQ(kData303(pipe.stream(), piped), 0);
        EXPECT_EQ(kData303(file, filed), 0);
        std::fclose(file);
        EXPECT_EQ(modeltest::takeLog(), "");
        for (const Read* read : {&piped, &filed}) {
            const DD_DATA_TYPE_STRUCT* source = read->sources;
            ASSERT_NE(source, nullptr);
            ASSERT_NE(source->var, nullptr);
            EXPECT_EQ(source->nPara, shape.p);
            EXPECT_EQ(pxiParameterCount(source->para), std::max(shape.p, 10));
            for (int32_t k = 0; k < shape.p; ++k) {
                ASSERT_EQ(source->para[k].value, k);
                ASSERT_STREQ(source->para[k].text, ("p" + std::to_string(k)).c_str());
            }
            const VARIABLE_STRUCT* variable = source->var;
            EXPECT_EQ(variable->nPara, shape.q);
            EXPECT_EQ(pxiParameterCount(variable->para), std::max(shape.q, 10));
            for (int32_t k = 0; k < shape.q; ++k) {
                ASSERT_EQ(variable->para[k].value, k);
                ASSERT_STREQ(variable->para[k].text, ("q" + std::to_string(k)).c_str());
            }
        }
    }
}

namespace {

// A pseudo-terminal in raw mode: bytes written to its terminal side are read
// unchanged from its controlling side, and once the terminal side is closed
// a read there fails with EIO after the bytes.
class ClosedTerminal
{
public:
    explicit ClosedTerminal(const std::string& bytes)
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0)
            return;
        const char* name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
        const int terminal = name ? open(name, O_RDWR | O_NOCTTY) : -1;
        termios mode{};
        bool sent = terminal >= 0 && tcgetattr(terminal, &mode) == 0;
        if (sent) {
            cfmakeraw(&mode);
            sent = tcsetattr(terminal, TCSANOW, &mode) == 0 && write(terminal, bytes.data(), bytes.size()) ==
                                                                  static_cast<ssize_t>(bytes.size());
        }
        // Everything written is waiting on this side before the other closes.
        pollfd ready{master, POLLIN, 0};
        sent = sent && tcdrain(terminal) == 0 && poll(&ready, 1, 5000) == 1;
        if (terminal >= 0)
            close(terminal);
        if (sent)
            m_stream = fdopen(master, "rb");
        if (!m_stream)
            close(master);
    }
    ~ClosedTerminal()
    {
        if (m_stream)
            std::fclose(m_stream);
    }
    FILE* stream() const { return m_stream; }

private:
    FILE* m_stream = nullptr;
};

} // namespace

// A stream that fails gives the caller nothing, wherever it fails: one
// whose error indicator is already set, and one that reads a whole
// definition and then fails at what would be its end.
TEST(ViewFileStreams, AReadErrorAddsNothing)
{
    Bytes actions;
    action(actions.i32(1), 5);
    const struct {
        const char* name;
        std::string block;
        Reader read;
    } rows[] = {
        {"actionLoad_303", actions.str(), kActions303},
        {"dataLoad_303", Bytes().i32(1).i32(4).i32(0).i32(0).i32(0).str(), kData303},
        {"loadConfigFile_303", config(), kConfig303},
        {"loadFile_303", Bytes().raw(config()).frame(ELEMENT_LINE).lineBlock(2.0f).noActions().endOfFile().str(),
         kFile303},
    };
    setLogLevel(1);
    testfs::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string reason = std::string(row.name) + ": cannot read the stream\n";
        {
            SCOPED_TRACE("the error indicator set before the call");
            const std::string path = dir.write("block", row.block).string();
            FILE* stream = std::fopen(path.c_str(), "rb");
            ASSERT_NE(stream, nullptr);
            ASSERT_EQ(std::fputc('x', stream), EOF);
            ASSERT_TRUE(std::ferror(stream));
            modeltest::takeLog();
            Read read;
            read.header.width = 1.0f;
            EXPECT_EQ(row.read(stream, read), PX_FILE_ERR_OPEN);
            EXPECT_EQ(read.actions, nullptr);
            EXPECT_EQ(read.sources, nullptr);
            EXPECT_EQ(read.elements, nullptr);
            EXPECT_EQ(read.header.width, 1.0f);
            EXPECT_EQ(modeltest::takeLog(), reason);
            std::fclose(stream);
        }
    }
    // Only a body reader asks whether more follows: the terminal fails
    // there, after the whole definition.
    SCOPED_TRACE("EIO at the end of a body");
    const std::string block = rows[3].block;
    {
        FILE* file = regularFile(block);
        ASSERT_NE(file, nullptr);
        Read whole;
        EXPECT_EQ(kFile303(file, whole), 0) << "the definition itself reads";
        EXPECT_NE(whole.elements, nullptr);
        std::fclose(file);
    }
    ClosedTerminal terminal(block);
    ASSERT_NE(terminal.stream(), nullptr);
    modeltest::takeLog();
    Read read;
    read.header.width = 1.0f;
    EXPECT_EQ(kFile303(terminal.stream(), read), PX_FILE_ERR_OPEN);
    EXPECT_EQ(read.elements, nullptr);
    EXPECT_EQ(read.sources, nullptr);
    EXPECT_EQ(read.header.width, 1.0f);
    EXPECT_EQ(modeltest::takeLog(), "loadFile_303: cannot read the stream\n");
}
