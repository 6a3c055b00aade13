// The per-revision readers on streams without a position or an end: a pipe
// keeps the caller's bytes behind the record that was read, and a record
// that claims more than a stream may carry, or a body that never ends, is
// refused after reading no more than the claim or the limit.
#include "ViewFileTestSupport.h"

#include "ModelTestSupport.h"

#include "files/readerFamily.h"
#include "files/viewFile.h"
#include "sources/dataType.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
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
