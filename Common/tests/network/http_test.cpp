#include "PeerProcess.h"

#include "Network/HttpResponse.h"
#include "Network/HttpUrl.h"
#include "Network/Network.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;
using ZOLT::Network::HttpResponse;
using ZOLT::Network::HttpUrl;
using ZOLT::Network::Network;
using ZOLT::Network::parseHttpUrl;
namespace fs = std::filesystem;

// Counts the library's look-ups of "localhost" on their way to the real
// resolver, to see that a host is resolved once.
static std::atomic<int> g_localhostLookups{0};

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
{
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node != nullptr && std::strcmp(node, "localhost") == 0)
        ++g_localhostLookups;
    return real(node, service, hints, res);
}

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string randomBytes(std::size_t n, unsigned int seed)
{
    std::mt19937 generator(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(generator() & 0xFF);
    return out;
}

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Undoes json.dumps of a string (the HTTP peer's REQUEST lines).
std::string fromJson(const std::string& quoted)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        const char e = quoted[++i];
        out += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return out;
}

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "zolt_http_XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr)
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// python3 -m http.server over a folder, on a port the system picks.
class FileServer
{
public:
    explicit FileServer(const std::string& root)
        : m_process({python(), "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", root, "0"})
    {
        std::string line;
        const std::string::size_type at = m_process.readLine(line) ? line.find(" port ") : std::string::npos;
        if (at != std::string::npos)
            m_port = std::stoi(line.substr(at + 6));
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int port() const { return m_port; }

private:
    PeerProcess m_process;
    int m_port = -1;
};

// peers/http_peer.py: replies a plain file server does not give.
class HttpPeer
{
public:
    HttpPeer()
        : m_process({python(), "-u", peerScript("http_peer.py")})
    {
        std::string line;
        if (m_process.readLine(line) && line.rfind("PORT ", 0) == 0)
            m_port = std::stoi(line.substr(5));
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int port() const { return m_port; }

    // The next line the peer printed: "CONNECTION", or the request head.
    std::string nextEvent()
    {
        std::string line;
        if (!m_process.readLine(line))
            return "(nothing)";
        return line.rfind("REQUEST ", 0) == 0 ? fromJson(line.substr(8)) : line;
    }

private:
    PeerProcess m_process;
    int m_port = -1;
};

// curl, the independent downloader: its exit status, the body in out.
int curl(const std::string& url, const std::string& out)
{
    int status = -1;
    runCommand({"/usr/bin/curl", "--silent", "--noproxy", "*", "--max-time", "60", "-o", out, url}, &status);
    return status;
}

} // namespace

TEST(HttpUrl, SplitsWhatADownloadNeeds)
{
    const struct
    {
        const char* url;
        const char* host;
        int port;
        const char* hostHeader;
        const char* target;
    } cases[] = {
        {"http://tiles.example/7/64/42.png", "tiles.example", 80, "tiles.example", "/7/64/42.png"},
        {"HTTP://tiles.example/a?x=1&y=2", "tiles.example", 80, "tiles.example", "/a?x=1&y=2"},
        {"http://127.0.0.1:8080/a", "127.0.0.1", 8080, "127.0.0.1:8080", "/a"},
        {"tiles.example/7/64/42.png", "tiles.example", 80, "tiles.example", "/7/64/42.png"},
        {"//tiles.example/a", "tiles.example", 80, "tiles.example", "/a"},
        {"tiles.example:81/a//b", "tiles.example", 81, "tiles.example:81", "/a//b"},
        // Without a path the whole URL is the request target.
        {"http://tiles.example", "tiles.example", 80, "tiles.example", "http://tiles.example"},
        {"http://tiles.example:65535", "tiles.example", 65535, "tiles.example:65535", "http://tiles.example:65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        HttpUrl u;
        ASSERT_TRUE(parseHttpUrl(c.url, u));
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.hostHeader, c.hostHeader);
        EXPECT_EQ(u.target, c.target);
    }
}

TEST(HttpUrl, RefusesWhatItMustNotFetch)
{
    const char* cases[] = {
        "",
        "https://tiles.example/a",  // never in plain text
        "ftp://tiles.example/a",
        "file:///etc/passwd",
        "http://tiles.example/a b",
        "http://tiles.example/a\r\nX-Injected: 1",
        "http://tiles.example/a\nGET /b HTTP/1.1",
        "http://tiles.example/a\tb",
        "http://tiles.example/\x7F",
        "http:///a",
        "http://user:secret@tiles.example/a",
        "http://tiles.example:/a",
        "http://tiles.example:0/a",
        "http://tiles.example:65536/a",
        "http://tiles.example:8o/a",
        "http://tiles.example:123456/a",
        "http://tiles.example?q/a",
        "http://[::1]/a",
    };
    for (const char* url : cases) {
        HttpUrl u;
        EXPECT_FALSE(parseHttpUrl(url, u)) << url;
    }
}

namespace {

// Feeds a reply in pieces of the given size (0: all at once); the body
// collected, or "(refused: <why>)".
std::string parse(const std::string& reply, std::size_t piece, bool closeAtEnd, std::uint64_t maxBody = 1 << 20)
{
    std::string body;
    HttpResponse response(
        [&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        },
        maxBody);
    const std::size_t step = piece == 0 ? reply.size() : piece;
    for (std::size_t at = 0; at < reply.size() && !response.failed(); at += step)
        response.feed(reply.data() + at, std::min(step, reply.size() - at));
    if (closeAtEnd && !response.failed())
        response.finish();
    if (response.failed())
        return "(refused: " + response.error() + ")";
    return response.complete() ? body : "(incomplete)";
}

} // namespace

// Whatever the pieces it arrives in, a reply's body is found by its
// framing: length, chunks (with extensions and trailers) or the close.
TEST(HttpResponse, ReadsBodiesByTheirFraming)
{
    const struct
    {
        const char* name;
        std::string reply;
        bool close;
        std::string body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, "hello"},
        {"length, bytes after it ignored", "HTTP/1.1 200 OK\r\ncontent-length:  5 \r\n\r\nhelloHTTP/1.1", false,
         "hello"},
        {"body holding an empty line", "HTTP/1.0 200 OK\r\nContent-Length: 13\r\n\r\na\r\n\r\nb\r\n\r\nc\r\n", false,
         "a\r\n\r\nb\r\n\r\nc\r\n"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=\"y\"\r\n world\r\n0\r\n\r\n",
         false, "hello world"},
        {"chunked with trailer, hex in capitals",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: 99\r\n\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
         false, "0123456789"},
        {"HTTP/1.0 to the close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nto the end", true, "to the end"},
        {"Connection: close to the close", "HTTP/1.1 200 OK\r\nConnection: keep-alive, Close\r\n\r\nuntil closed",
         true, "until closed"},
        {"HTTP/1.1 without length to the close", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody", true, "body"},
        {"kept connection, not closed yet", "HTTP/1.1 200 OK\r\n\r\nbody", false, "(incomplete)"},
        {"no reason phrase", "HTTP/1.1 200\r\nContent-Length: 1\r\n\r\nx", false, "x"},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, ""},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(parse(c.reply, piece, c.close), c.body);
        }
    }
}

TEST(HttpResponse, RefusesWhatItCannotSave)
{
    const std::string longLine(HttpResponse::kMaxHeadBytes, 'a');
    const struct
    {
        const char* name;
        std::string reply;
        bool close;
        std::string error;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", false, "status 404"},
        {"redirect", "HTTP/1.1 301 Moved\r\nLocation: /b\r\n\r\n", false, "status 301"},
        {"not HTTP", "SSH-2.0-x\r\n\r\n", false, "bad status line"},
        {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false, "bad status line"},
        {"field without a colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, "bad header field"},
        {"folded field", "HTTP/1.1 200 OK\r\nA: b\r\n c\r\n\r\n", false, "bad header field"},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, "bad Content-Length"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
         "conflicting Content-Length"},
        {"length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n", false, "body too long"},
        {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", false,
         "transfer coding gzip"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", true,
         "connection closed before the reply was complete"},
        {"head never ends", "HTTP/1.1 200 OK\r\nX: " + longLine, false, "header block too long"},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         "bad chunk size"},
        {"chunk size overflowing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n",
         false, "chunk too long"},
        {"chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
         false, "chunk longer than its size"},
        {"chunks past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000\r\n" + std::string(0x80000, 'x') + "\r\n80000\r\n" +
             std::string(0x80000, 'x') + "\r\n1\r\nx\r\n0\r\n\r\n",
         false, "body too long"},
        {"chunk line without CR", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\nx\r\n0\r\n\r\n", false,
         "line not ended by CR LF"},
        {"chunked cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         "connection closed before the reply was complete"},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(parse(c.reply, piece, c.close), "(refused: " + c.error + ")");
        }
    }
}

// Files fetched from a plain file server equal the originals and what curl
// fetches, larger than any single read; missing folders are created.
TEST(Download, SavesFilesAsCurlDoes)
{
    TempDir served, saved;
    fs::create_directories(served.path() + "/7/64");
    const std::string tile = randomBytes(300000, 1), big = randomBytes(3 << 20, 2);
    writeFile(served.path() + "/7/64/42.png", tile);
    writeFile(served.path() + "/big.bin", big);
    FileServer server(served.path());
    ASSERT_GT(server.port(), 0);

    const std::string target = saved.path() + "/t/42.png";
    ASSERT_TRUE(Network::getFileHttp(server.url("/7/64/42.png"), target));
    EXPECT_EQ(readFile(target), tile);
    ASSERT_EQ(curl(server.url("/7/64/42.png"), saved.path() + "/curl.png"), 0);
    EXPECT_EQ(readFile(saved.path() + "/curl.png"), tile);

    ASSERT_TRUE(Network::getFileHttp(server.url("/big.bin"), saved.path() + "/big.bin"));
    EXPECT_EQ(readFile(saved.path() + "/big.bin"), big);

    // An existing file is replaced, and no temporary file stays behind.
    ASSERT_TRUE(Network::getFileHttp(server.url("/7/64/42.png"), saved.path() + "/big.bin"));
    EXPECT_EQ(readFile(saved.path() + "/big.bin"), tile);
    EXPECT_EQ(namesIn(saved.path()), (std::set<std::string>{"t", "curl.png", "big.bin"}));
    EXPECT_EQ(namesIn(saved.path() + "/t"), (std::set<std::string>{"42.png"}));
}

TEST(Download, SendsTheRequestLines)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    const std::string host = "127.0.0.1:" + std::to_string(peer.port());

    ASSERT_TRUE(Network::getFileHttp(peer.url("/7/64/42.png"), saved.path() + "/a"));
    EXPECT_EQ(peer.nextEvent(), "CONNECTION");
    EXPECT_EQ(peer.nextEvent(), "GET /7/64/42.png HTTP/1.1\r\nHost: " + host +
                                    "\r\nUser-Agent: ZOLT::Network.1.0\r\nAccept: */*");
    EXPECT_EQ(readFile(saved.path() + "/a"), "path /7/64/42.png");

    // Without a path, the whole URL is the request target.
    ASSERT_TRUE(Network::getFileHttp(peer.url(""), saved.path() + "/b"));
    EXPECT_EQ(peer.nextEvent(), "CONNECTION");
    EXPECT_EQ(peer.nextEvent(), "GET http://" + host + " HTTP/1.1\r\nHost: " + host +
                                    "\r\nUser-Agent: ZOLT::Network.1.0\r\nAccept: */*");
    EXPECT_EQ(readFile(saved.path() + "/b"), "path http://" + host);
}

// Replies framed in other ways are saved whole, as curl saves them: chunked,
// slow (gaps far longer than a moment of silence), an empty line inside the
// body, and bodies that run to the close, with and without "Connection:
// close".
TEST(Download, SavesRepliesAsCurlDoes)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    for (const char* path : {"/chunked/200000", "/slow", "/crlf", "/close10", "/nolength11close"}) {
        SCOPED_TRACE(path);
        const std::string ours = saved.path() + "/ours", theirs = saved.path() + "/curl";
        ASSERT_TRUE(Network::getFileHttp(peer.url(path), ours));
        ASSERT_EQ(curl(peer.url(path), theirs), 0);
        const std::string expected = readFile(theirs);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(readFile(ours), expected);
    }
    EXPECT_EQ(readFile(saved.path() + "/ours"), readFile(saved.path() + "/curl"));
    ASSERT_TRUE(Network::getFileHttp(peer.url("/crlf"), saved.path() + "/crlf"));
    EXPECT_EQ(readFile(saved.path() + "/crlf"), "first\r\n\r\nsecond\r\n\r\n\r\nthird");
}

// A reply that is not a whole, non-empty 200 body leaves the target as it
// was and no temporary file behind.
TEST(Download, LeavesTheTargetAloneOnFailure)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    const std::string target = saved.path() + "/tile.png";
    writeFile(target, "keep me");
    const struct
    {
        const char* path;
        unsigned int timeoutMs;
    } cases[] = {
        {"/missing", Network::kHttpTimeoutMs},    {"/empty", Network::kHttpTimeoutMs},
        {"/nolength11", 1500},                    {"/gzip", Network::kHttpTimeoutMs},
        {"/truncated", Network::kHttpTimeoutMs},  {"/stall", 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(Network::getFileHttp(peer.url(c.path), target, c.timeoutMs));
        EXPECT_EQ(readFile(target), "keep me");
        EXPECT_EQ(namesIn(saved.path()), std::set<std::string>{"tile.png"});
    }
    // curl agrees that the cut-short reply is incomplete.
    EXPECT_NE(curl(peer.url("/truncated"), saved.path() + "/curl"), 0);
}

// URLs that must not be fetched are refused before any connection.
TEST(Download, RefusedUrlsNeverConnect)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    const std::string port = std::to_string(peer.port());
    for (const std::string& url : {"https://127.0.0.1:" + port + "/a", "http://127.0.0.1:" + port + "/a b",
                                   "http://127.0.0.1:" + port + "/a\r\nX-Injected: 1"}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(Network::getFileHttp(url, saved.path() + "/x"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "getFileHttp: not a plain http URL\n");
    }
    ASSERT_TRUE(Network::getFileHttp(peer.url("/after"), saved.path() + "/x"));
    EXPECT_EQ(peer.nextEvent(), "CONNECTION");
    EXPECT_EQ(peer.nextEvent().rfind("GET /after ", 0), 0u);
    EXPECT_EQ(namesIn(saved.path()), std::set<std::string>{"x"});
}

TEST(Download, ResolvesAHostOnce)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    const std::string url = "http://localhost:" + std::to_string(peer.port()) + "/a";
    const int before = g_localhostLookups;
    ASSERT_TRUE(Network::getFileHttp(url, saved.path() + "/1"));
    ASSERT_TRUE(Network::getFileHttp(url, saved.path() + "/2"));
    EXPECT_EQ(g_localhostLookups - before, 1);
    EXPECT_EQ(readFile(saved.path() + "/2"), "path /a");
}

// Downloads run side by side on worker threads, some into one folder
// that none of them has created yet.
TEST(Download, RunsOnSeveralThreadsAtOnce)
{
    TempDir served, saved;
    std::vector<std::string> contents;
    for (int i = 0; i < 8; ++i) {
        contents.push_back(randomBytes(50000 + i * 7000, 10 + i));
        writeFile(served.path() + "/" + std::to_string(i), contents.back());
    }
    FileServer server(served.path());
    ASSERT_GT(server.port(), 0);

    std::atomic<int> succeeded{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = w; i < 8; i += 4) {
                const std::string target = saved.path() + "/shared/" + std::to_string(i);
                if (Network::getFileHttp(server.url("/" + std::to_string(i)), target))
                    ++succeeded;
            }
        });
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(succeeded, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readFile(saved.path() + "/shared/" + std::to_string(i)), contents[i]) << i;
}

TEST(Download, ReportsATargetItCannotOpen)
{
    HttpPeer peer;
    ASSERT_GT(peer.port(), 0);
    TempDir saved;
    writeFile(saved.path() + "/blocker", "a file where a folder should be");
    const std::string target = saved.path() + "/blocker/sub/x.png";

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Network::getFileHttp(peer.url("/a"), target));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "could not open <" + target + ">\n");
    EXPECT_EQ(err, "fopen: Not a directory\n");
    EXPECT_EQ(readFile(saved.path() + "/blocker"), "a file where a folder should be");
}
