// Package round trips and one-way throughput over loopback: SocketTcp's
// framing, queue and polling against plain blocking send/recv of the same
// bytes (24-byte header plus payload per message), measured in one run.
#include "Network/SocketTcp.h"
#include "Network/SocketTcpServer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using ZOLT::Network::kPackageClosed;
using ZOLT::Network::kPackageNone;
using ZOLT::Network::MsgHeader;
using ZOLT::Network::SocketTcp;
using ZOLT::Network::SocketTcpServer;

namespace {

// Each benchmark builds a connected pair on a kernel-chosen loopback port, runs the far end on its
// own thread and drives the near end from the timing loop. The package helpers readPackage,
// writePackage and flush park on poll until the socket is ready, then retry, so the package calls
// act as blocking ones. The plain helpers loop send or recv until every byte has moved. Round
// trips stop their echo thread with a sentinel: code 0 for packages, a zero first byte for plain
// messages. Any setup or transfer failure ends the whole process through die.
constexpr unsigned long kLoopback = 0x7F000001UL;
// Receive buffer handed to readPackage; one megabyte, so the largest payload measured (65536
// bytes) fits with room to spare.
constexpr unsigned int kCapacity = 1 << 20;

// Prints to stderr and exits with status 1, so one failed benchmark stops the whole run instead of
// being skipped.
[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "bench_network: %s\n", what);
    std::exit(1);
}

// The sockets are bound to port 0, so this reads back the port the kernel assigned, in host byte
// order.
int boundPort(int fd)
{
    sockaddr_in at{};
    socklen_t length = sizeof(at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
}

// Waits with no timeout; neither the poll result nor revents is examined, so the caller simply
// retries its own call afterwards.
void waitFor(int fd, short events)
{
    pollfd p{fd, events, 0};
    poll(&p, 1, -1);
}

// A connected pair of package sockets.
struct PackagePair
{
    SocketTcpServer server;
    SocketTcp a, b;
    PackagePair()
    {
        // The server listens on port 0; a connects to whatever port it got, and the accepted end
        // becomes b.
        if (!server.init(0, SocketTcpServer::kLoopback) || !a.createTcpClientSocket(kLoopback, boundPort(server.sd())) ||
            !server.acceptConnection(b))
            die("no package connection");
    }
};

// Blocks until a package comes; its code.
int readPackage(SocketTcp& s, std::vector<unsigned char>& buffer, MsgHeader& header)
{
    for (;;) {
        // Any result other than closed or none is handed back as the package code, so a code-0
        // package returns 0, which the echo loop treats as its stop signal.
        const int r = s.readPackage(buffer.data(), kCapacity, header);
        if (r == kPackageClosed)
            die("package connection closed");
        if (r != kPackageNone)
            return r;
        waitFor(s.sd(), POLLIN);
    }
}

void flush(SocketTcp& s)
{
    // Sends again each time the socket turns writable, until bufferSize reports nothing left in
    // the queue.
    while (s.bufferSize() > 0) {
        waitFor(s.sd(), POLLOUT);
        s.sendPendingMessages();
    }
}

// Writes and waits until the queue has gone out, as a sender of bulk data
// paces itself: nothing is dropped, and the next package can go straight
// to the socket instead of through a copy in the queue.
void writePackage(SocketTcp& s, const unsigned char* payload, const MsgHeader& header)
{
    if (s.writePackage(payload, header) != 0)
        die("package not written");
    flush(s);
}

// A connected pair of plain stream sockets with the same options.
struct PlainPair
{
    int a = -1, b = -1;
    PlainPair()
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(kLoopback);
        if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || listen(listener, 1) != 0)
            die("no plain listener");
        at.sin_port = htons(static_cast<uint16_t>(boundPort(listener)));
        a = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(a, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0)
            die("no plain connection");
        // The connection already sits in the backlog of one, so accept returns at once; the
        // listener is not needed after that.
        b = accept(listener, nullptr, nullptr);
        close(listener);
        for (int fd : {a, b}) {
            const int one = 1, size = 1 << 20;
            // Nagle off so small messages leave at once rather than waiting to be coalesced.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        }
    }
    ~PlainPair()
    {
        close(a);
        close(b);
    }
};

void sendAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; short writes
        // just advance and continue.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            die("plain send failed");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void recvAll(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        // A return of 0 means the peer closed, which is treated as failure like an error.
        const ssize_t n = recv(fd, data, size, 0);
        if (n <= 0)
            die("plain recv failed");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

MsgHeader headerFor(std::uint32_t code, std::uint32_t length)
{
    MsgHeader h;
    h.version = ZOLT::Network::kPackageVersion;
    h.code = code;
    h.length = length;
    return h;
}

// One package out and the echo back.
void BM_PackageRoundTrip(benchmark::State& state)
{
    const auto length = static_cast<std::uint32_t>(state.range(0));
    PackagePair pair;
    std::thread echo([&] {
        std::vector<unsigned char> buffer(kCapacity);
        MsgHeader header;
        while (readPackage(pair.b, buffer, header) != 0)
            writePackage(pair.b, buffer.data(), header);
    });
    std::vector<unsigned char> payload(length, 0x5A), reply(kCapacity);
    MsgHeader header;
    for (auto _ : state) {
        writePackage(pair.a, payload.data(), headerFor(1, length));
        benchmark::DoNotOptimize(readPackage(pair.a, reply, header));
    }
    // Code 0 with length 0 ends the echo loop without being echoed back, so join does not wait on
    // unread data.
    writePackage(pair.a, payload.data(), headerFor(0, 0));
    flush(pair.a);
    echo.join();
    // One message each way per iteration: with a 1024-byte payload, 2 × (24 + 1024) = 2096 bytes.
    state.SetBytesProcessed(state.iterations() * 2 * (24 + length));
}

void BM_PlainRoundTrip(benchmark::State& state)
{
    const std::size_t message = 24 + static_cast<std::size_t>(state.range(0));
    PlainPair pair;
    std::thread echo([&] {
        std::vector<unsigned char> buffer(message);
        for (;;) {
            recvAll(pair.b, buffer.data(), message);
            // Every payload byte is 0x5A, so only the final message, whose first byte is set to 0,
            // stops the echo.
            if (buffer[0] == 0)
                return;
            sendAll(pair.b, buffer.data(), message);
        }
    });
    std::vector<unsigned char> out(message, 0x5A), in(message);
    for (auto _ : state) {
        sendAll(pair.a, out.data(), message);
        recvAll(pair.a, in.data(), message);
        benchmark::DoNotOptimize(in.data());
    }
    out[0] = 0;
    sendAll(pair.a, out.data(), message);
    echo.join();
    state.SetBytesProcessed(state.iterations() * 2 * message);
}

constexpr int kBurst = 256;

// A burst of packages one way, until the receiver has them all.
void BM_PackageThroughput(benchmark::State& state)
{
    const auto length = static_cast<std::uint32_t>(state.range(0));
    PackagePair pair;
    std::vector<unsigned char> payload(length, 0x5A);
    for (auto _ : state) {
        // A reader thread per iteration, so its start and join fall inside the timed part.
        std::thread reader([&] {
            std::vector<unsigned char> buffer(kCapacity);
            MsgHeader header;
            for (int i = 0; i < kBurst; ++i)
                readPackage(pair.b, buffer, header);
        });
        for (int i = 0; i < kBurst; ++i)
            writePackage(pair.a, payload.data(), headerFor(1, length));
        flush(pair.a);
        reader.join();
    }
    // With 65536-byte payloads, 256 × 65560 = 16,783,360 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * kBurst * (24 + length));
}

void BM_PlainThroughput(benchmark::State& state)
{
    const std::size_t message = 24 + static_cast<std::size_t>(state.range(0));
    PlainPair pair;
    std::vector<unsigned char> out(message, 0x5A);
    for (auto _ : state) {
        std::thread reader([&] {
            std::vector<unsigned char> in(message);
            for (int i = 0; i < kBurst; ++i)
                recvAll(pair.b, in.data(), message);
        });
        for (int i = 0; i < kBurst; ++i)
            sendAll(pair.a, out.data(), message);
        reader.join();
    }
    state.SetBytesProcessed(state.iterations() * kBurst * message);
}

} // namespace

// Real time, since the work is split between the benchmark thread and the far-end thread and CPU
// time of one thread would miss it.
BENCHMARK(BM_PlainRoundTrip)->Arg(0)->Arg(1024)->Arg(65536)->UseRealTime();
BENCHMARK(BM_PackageRoundTrip)->Arg(0)->Arg(1024)->Arg(65536)->UseRealTime();
BENCHMARK(BM_PlainThroughput)->Arg(1024)->Arg(65536)->UseRealTime();
BENCHMARK(BM_PackageThroughput)->Arg(1024)->Arg(65536)->UseRealTime();

BENCHMARK_MAIN();
