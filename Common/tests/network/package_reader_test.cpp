#include "PackageBytes.h"

#include "Network/PackageReader.h"
#include "Network/SendQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using ZOLT::Network::kMaxPackagePayload;
using ZOLT::Network::MsgHeader;
using ZOLT::Network::PackageReader;
using ZOLT::Network::SendQueue;
using nettest::Spec;
using Status = PackageReader::Status;

namespace {

struct Delivered
{
    MsgHeader header;
    std::vector<unsigned char> payload;
};

constexpr std::uint16_t kUntouched = 0x7777;

void feed(PackageReader& reader, const unsigned char* data, std::size_t size)
{
    unsigned int room = 0;
    unsigned char* space = reader.space(room);
    ASSERT_LE(size, room);
    std::memcpy(space, data, size);
    reader.commit(static_cast<unsigned int>(size));
}

// Takes every whole package the reader holds; the last status in *last.
std::vector<Delivered> drain(PackageReader& reader, unsigned int capacity, Status* last = nullptr)
{
    std::vector<Delivered> out;
    for (;;) {
        Delivered d;
        d.header.reserved = kUntouched;
        // Room for what the reader may deliver; larger capacities only
        // meet packages that are refused before any copy.
        d.payload.resize(std::min(capacity, kMaxPackagePayload));
        const Status s = reader.next(d.payload.data(), capacity, d.header);
        if (last)
            *last = s;
        if (s != Status::Delivered)
            return out;
        d.payload.resize(d.header.length);
        out.push_back(d);
    }
}

void expectPackages(const std::vector<Delivered>& got, const std::vector<Spec>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].header.userWord, want[i].userWord);
        EXPECT_EQ(got[i].header.version, want[i].version);
        EXPECT_EQ(got[i].header.reserved, kUntouched);  // never taken from the wire
        EXPECT_EQ(got[i].header.code, want[i].code);
        EXPECT_EQ(got[i].header.length, want[i].length);
        EXPECT_EQ(got[i].header.userValue, want[i].userValue);
        EXPECT_EQ(got[i].payload, nettest::payloadOf(want[i].code, want[i].length));
    }
}

const std::vector<Spec> kThree = {
    {0xA1B2C3D4u, 0x1203, 0xBEEF, 7, 0, 0x0102030405060708ull},
    {1, 0x1203, 0, 9, 5, 42},
    {0xFFFFFFFFu, 0x1203, 1, 0x7FFFFFFF, 300, ~0ull},
};

} // namespace

// However the stream is cut into reads, every package comes out once, whole
// and in order, with the fields where the little-endian layout puts them.
TEST(PackageReader, DeliversEveryPackageHoweverTheStreamIsCut)
{
    const std::vector<unsigned char> stream = nettest::streamOf(kThree);
    const struct
    {
        const char* name;
        std::vector<std::size_t> cuts;  // sizes of the successive reads
    } cases[] = {
        {"all at once", {stream.size()}},
        {"header split after 10 bytes", {10, stream.size() - 10}},
        {"first package and part of the second", {24, 30, stream.size() - 54}},
        {"byte by byte", std::vector<std::size_t>(stream.size(), 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackageReader reader;
        std::vector<Delivered> got;
        std::size_t at = 0;
        for (std::size_t cut : c.cuts) {
            feed(reader, stream.data() + at, cut);
            at += cut;
            const std::vector<Delivered> more = drain(reader, 1000);
            got.insert(got.end(), more.begin(), more.end());
        }
        expectPackages(got, kThree);
        EXPECT_EQ(reader.held(), 0u);
    }
}

// A header that cannot start a package for this reader ends the stream:
// what was held is dropped and the refused header is kept for the message.
TEST(PackageReader, RefusesHeadersThatCannotStartAPackage)
{
    const struct
    {
        const char* name;
        Spec bad;
        unsigned int capacity;
        Status status;
    } cases[] = {
        {"another version", {1, 0x1204, 0, 3, 0, 0}, 100, Status::WrongVersion},
        {"version 0xFFFF", {1, 0xFFFF, 0, 3, 0, 0}, 100, Status::WrongVersion},
        {"longer than any receive buffer", {1, 0x1203, 0, 3, kMaxPackagePayload + 1, 0}, kMaxPackagePayload + 10,
         Status::TooLarge},
        {"largest length field", {1, 0x1203, 0, 3, 0xFFFFFFFFu, 0}, 0xFFFFFFFFu, Status::TooLarge},
        {"longer than the caller's buffer", {1, 0x1203, 0, 3, 17, 0}, 16, Status::TooLargeForCaller},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good package first, then the bad header alone: it is refused at
        // once, before any payload could arrive.
        std::vector<unsigned char> stream = nettest::streamOf({kThree[1]});
        const std::vector<unsigned char> bad = nettest::headerOf(c.bad);
        stream.insert(stream.end(), bad.begin(), bad.end());

        PackageReader reader;
        feed(reader, stream.data(), stream.size());
        Status last = Status::Delivered;
        const std::vector<Delivered> got = drain(reader, c.capacity, &last);
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(last, c.status);
        EXPECT_EQ(reader.held(), 0u);
        EXPECT_EQ(reader.refused().version, c.bad.version);
        EXPECT_EQ(reader.refused().length, c.bad.length);
    }
}

// The longest payload allowed fits the receive buffer, arriving in reads of
// any size behind another package, and the room offered never runs out
// before it is whole.
TEST(PackageReader, LongestPayloadFitsTheBuffer)
{
    const std::vector<Spec> specs = {
        {5, 0x1203, 0, 10, 1000, 6}, {5, 0x1203, 0, 11, kMaxPackagePayload, 6}, {5, 0x1203, 0, 12, 3, 6}};
    const std::vector<unsigned char> stream = nettest::streamOf(specs);
    PackageReader reader;
    std::vector<Delivered> got;
    std::size_t at = 0;
    while (at < stream.size()) {
        unsigned int room = 0;
        reader.space(room);
        ASSERT_GT(room, 0u);
        const std::size_t n = std::min<std::size_t>({room, stream.size() - at, 65536});
        feed(reader, stream.data() + at, n);
        at += n;
        const std::vector<Delivered> more = drain(reader, kMaxPackagePayload);
        got.insert(got.end(), more.begin(), more.end());
    }
    expectPackages(got, specs);
}

// Thousands of packages, megabytes in all, read in large blocks: the bytes
// left behind by each block are carried into the next, also where the
// buffer's end forces them back to its start.
TEST(PackageReader, CarriesPartialPackagesAcrossManyReads)
{
    std::vector<Spec> specs;
    for (std::uint32_t i = 0; i < 5000; ++i)
        specs.push_back({i, 0x1203, 0, i, i * 7919 % 1021, i * 3ull});
    const std::vector<unsigned char> stream = nettest::streamOf(specs);
    PackageReader reader;
    std::vector<Delivered> got;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(stream.size() - at, 65521);
        feed(reader, stream.data() + at, n);
        at += n;
        const std::vector<Delivered> more = drain(reader, 1024);
        got.insert(got.end(), more.begin(), more.end());
    }
    expectPackages(got, specs);
}

// A copy goes on with the bytes the original held, not with whatever its
// own buffer holds.
TEST(PackageReader, CopyHoldsTheUnreadBytes)
{
    const std::vector<unsigned char> stream = nettest::streamOf(kThree);
    PackageReader original;
    feed(original, stream.data(), 24 + 20);  // first package, part of the second
    ASSERT_EQ(drain(original, 1000).size(), 1u);

    PackageReader copy(original);
    PackageReader assigned;
    feed(assigned, stream.data(), 10);  // stale bytes the assignment must replace
    assigned = original;
    for (PackageReader* r : {&copy, &assigned}) {
        feed(*r, stream.data() + 44, stream.size() - 44);
        expectPackages(drain(*r, 1000), {kThree[1], kThree[2]});
    }
}

namespace {

std::vector<unsigned char> frontBytes(const SendQueue& q)
{
    return std::vector<unsigned char>(q.frontData(), q.frontData() + q.frontSize());
}

void pushNumbered(SendQueue& q, unsigned char from, unsigned char to)
{
    for (unsigned int i = from; i < to; ++i) {
        const unsigned char block[2] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
        ASSERT_TRUE(q.push(block, 2));
    }
}

} // namespace

// A full queue drops its oldest block, and the count of drops restarts at
// the next block that finds room.
TEST(SendQueue, FullQueueDropsTheOldestBlock)
{
    SendQueue q;
    pushNumbered(q, 0, 200);
    EXPECT_EQ(q.size(), 200u);
    EXPECT_EQ(q.dropped(), 0u);

    pushNumbered(q, 200, 202);
    EXPECT_EQ(q.size(), 200u);
    EXPECT_EQ(q.dropped(), 2u);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{2, 2}));

    q.consume(2);
    pushNumbered(q, 202, 203);
    EXPECT_EQ(q.size(), 200u);
    EXPECT_EQ(q.dropped(), 0u);
}

// The rest of a block that has started to go out stays: the peer cannot
// frame anything without it. The oldest block not yet started goes instead.
TEST(SendQueue, StartedBlockIsNeverDropped)
{
    SendQueue q;
    pushNumbered(q, 0, 200);
    q.consume(1);
    pushNumbered(q, 200, 201);
    EXPECT_EQ(q.size(), 200u);
    EXPECT_EQ(q.dropped(), 1u);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{0}));
    q.consume(1);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{2, 2}));  // block 1 went

    // A rest queued after a partial send counts as started from the start.
    SendQueue rest;
    const unsigned char head[4] = {1, 2, 3, 4}, body[3] = {5, 6, 7};
    ASSERT_TRUE(rest.push(head, 4, body, 3, 5));
    EXPECT_EQ(frontBytes(rest), (std::vector<unsigned char>{6, 7}));
    pushNumbered(rest, 0, 200);
    EXPECT_EQ(frontBytes(rest), (std::vector<unsigned char>{6, 7}));
    EXPECT_EQ(rest.dropped(), 1u);

    // A new peer cannot use such a rest either.
    rest.dropStartedFront();
    EXPECT_EQ(frontBytes(rest), (std::vector<unsigned char>{1, 1}));
    rest.dropStartedFront();  // not started: stays
    EXPECT_EQ(rest.size(), 199u);
}

// Pieces join into one block; nothing to copy queues nothing (an empty block
// would never leave the queue).
TEST(SendQueue, BuildsBlocksFromPieces)
{
    SendQueue q;
    const unsigned char head[3] = {1, 2, 3}, body[2] = {4, 5};
    ASSERT_TRUE(q.push(head, 3, body, 2));
    ASSERT_TRUE(q.push(head, 3, body, 2, 1));
    ASSERT_TRUE(q.push(head, 3, body, 2, 4));
    EXPECT_FALSE(q.push(head, 3, body, 2, 5));
    EXPECT_FALSE(q.push(head, 0));
    EXPECT_EQ(q.size(), 3u);

    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
    q.consume(3);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{4, 5}));
    q.consume(2);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{2, 3, 4, 5}));
    q.consume(4);
    EXPECT_EQ(frontBytes(q), (std::vector<unsigned char>{5}));
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.frontSize(), 0u);
}
