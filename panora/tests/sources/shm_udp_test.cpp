// The shared-memory and UDP sources: a segment the test creates under a
// random key (removed afterwards) with and without a variable table, both
// byte orders, defaults and writes reaching the segment, offsets and tables
// that would reach past its end; datagrams sent to 127.0.0.1 only, the
// newest over older ones, a bounded number per cycle, checked PORT and SIZE.
#include "AllocationWatch.h"
#include "SourceTestSupport.h"

#include "ModelTestSupport.h"
#include "sources/blockValues.h"
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"
#include "sources/runmode.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using sourcetest::Segment;
using sourcetest::View;

namespace {

// These are the values of a SHM source's parameter 1. The ByteOrders test reads the same bytes
// both ways with them.
enum { BIG_ENDIAN_DATA = 0, LITTLE_ENDIAN_DATA = 1 };

// Parameter 0 holds the key as text, 1 the byte order and 2 the auto-load flag, which, when set,
// rebuilds the variables from the segment's table at start.
DD_DATA_TYPE_STRUCT* shmSource(View& view, const std::string& key, int endian, int autoLoad = 0)
{
    DD_DATA_TYPE_STRUCT* source = view.addSource(3, 4);
    sourcetest::setText(source->para, 0, key);
    source->para[1].value = endian;
    source->para[2].value = autoLoad;
    return source;
}

// Writes table entry k as the reader expects it. Entries of 64 bytes start at offset 64, the name
// takes the first 52 bytes (with no NUL when the name has 52 or more characters), and a host-order
// int32 type code sits at byte 52. For example, k = 1 starts at byte 128 with its code at 180.
void putTableEntry(uint8_t* segment, int k, const std::string& name, int32_t code)
{
    uint8_t* entry = segment + 64 + 64 * k;
    std::memcpy(entry, name.data(), std::min<size_t>(name.size(), 52));
    std::memcpy(entry + 52, &code, 4);
}

std::vector<uint8_t> bytes(const uint8_t* from, size_t n)
{
    return std::vector<uint8_t>(from, from + n);
}

// A source of the SHM driver with its descriptors, for the table reader.
DD_DATA_TYPE_STRUCT* describedShmSource()
{
    // pxdShmVarInfo fills the SHM driver's descriptors, which pxiShmReadTable needs to set each
    // variable's parameters.
    DD_DATA_TYPE_STRUCT* source = createDataType(10);
    pxdShmVarInfo(source);
    return source;
}

// Each variable becomes "name@offset" with its type, in list order; para[0].text is the offset
// text.
std::vector<std::pair<std::string, int>> variablesOf(DD_DATA_TYPE_STRUCT* source)
{
    std::vector<std::pair<std::string, int>> all;
    for (VARIABLE_STRUCT* v = source->var; v; v = v->next)
        all.emplace_back(std::string(v->name) + "@" + v->para[0].text, v->type);
    return all;
}

} // namespace

TEST(SharedMemory, VariablesFromTheSegmentsTable)
{
    // The 192 bytes hold the 64-byte header and two entries. The entry count goes at byte 60 as a
    // host-order int32.
    Segment segment(192);
    ASSERT_TRUE(segment.made());
    uint8_t* s = segment.bytes();
    const int32_t count = 2;
    std::memcpy(s + 60, &count, 4);
    putTableEntry(s, 0, "RPM", 2);
    putTableEntry(s, 1, "GEAR", 10);
    // Each entry's value lies 56 bytes into it: entry 0 spans 64 to 127, so RPM reads at 120, and
    // entry 1 starts at 128, so GEAR reads at 184.
    const uint8_t rpm[] = {0x45, 0x1C, 0x48, 0x00}; // 2500.5f, big-endian
    std::memcpy(s + 120, rpm, 4);
    s[184] = 3;

    View view;
    DD_DATA_TYPE_STRUCT* source = shmSource(view, segment.keyText(), BIG_ENDIAN_DATA, 1);
    // The stale RPM and "old" variables are dropped when auto-load rebuilds the list from the
    // table, which also gives RPM the table's type.
    view.addVariable(source, "RPM", PX_VALUE_DOUBLE, {"0"}); // as stored before; replaced at start
    view.addVariable(source, "old", PX_VALUE_INT32, {"0"});
    // The action names RPM before start. The check below shows that it ends up on the value of the
    // variable the table created, not on the stale one.
    ACTION_STRUCT* needle = view.addAction(view.addElement(ELEMENT_RECT), ACTION_ROTATE, "RPM");
    view.load();
    view.start();
    EXPECT_EQ(variablesOf(source),
              (std::vector<std::pair<std::string, int>>{{"RPM@120", PX_VALUE_FLOAT}, {"GEAR@184", PX_VALUE_UINT8}}));
    VARIABLE_STRUCT* rpmVariable = sourcetest::findVariable(source, "RPM");
    EXPECT_EQ(needle->value, rpmVariable->value) << "actions bind to the variables the table made";
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<float>(rpmVariable), 2500.5f);
    EXPECT_EQ(sourcetest::valueOf<uint8_t>(sourcetest::findVariable(source, "GEAR")), 3);

    // The editing host's button reads the table again.
    putTableEntry(s, 2, "OIL", 6);
    const int32_t three = 3;
    std::memcpy(s + 60, &three, 4);
    // Only the callback for parameter 3 rereads the table.
    EXPECT_EQ(pxdShmVarCallbackData(1, 0, nullptr, source), 0) << "other parameters do nothing";
    EXPECT_EQ(variablesOf(source).size(), 2u);
    EXPECT_EQ(pxdShmVarCallbackData(3, 0, nullptr, source), 0);
    EXPECT_EQ(variablesOf(source).size(), 2u) << "the third entry reaches past the 192 bytes";
}

TEST(SharedMemory, TableReaderStaysInsideTheBlock)
{
    struct Case {
        const char* what;
        size_t size;
        int32_t count;
        // made is the count pxiShmReadTable must return and the number of variables left; -1 means
        // refused with the "before" variable kept.
        int made; // -1: refused, variables kept
    };
    // Traced sizes: 256 bytes fit three entries, so a count of 1000 yields 3. 64 + 128 + 63 = 255
    // bytes fit only two whole entries. Exactly 64 bytes has room for no entry. 63 bytes cannot
    // even hold the count at bytes 60 to 63.
    const Case cases[] = {
        {"count beyond the block", 64 + 64 * 3, 1000, 3},
        {"negative count", 64 + 64 * 3, -5, 0},
        {"last entry cut short", 64 + 64 * 2 + 63, 3, 2},
        {"header only", 64, 7, 0},
        {"shorter than a header", 63, 1, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block(c.size, 0);
        // The count is written only when the block covers bytes 60 to 63.
        if (c.size >= 64)
            std::memcpy(block.data() + 60, &c.count, 4);
        // Only entries that fit completely are filled.
        for (int k = 0; 64 + 64 * (k + 1) <= static_cast<int>(c.size); ++k)
            putTableEntry(block.data(), k, "v" + std::to_string(k), 6);
        DD_DATA_TYPE_STRUCT* source = describedShmSource();
        // "before" shows whether reading replaced existing variables: it survives only the refused
        // case.
        pxdAddVariable(source, "before", PX_VALUE_INT32, "0");
        EXPECT_EQ(pxiShmReadTable(source, block.data(), block.size()), c.made) << c.what;
        EXPECT_EQ(variablesOf(source).size(), static_cast<size_t>(c.made < 0 ? 1 : c.made)) << c.what;
        delDataType(nullptr, source, 1);
    }

    // A name without its NUL is cut at 51 characters.
    std::vector<uint8_t> block(128, 'N');
    const int32_t one = 1;
    std::memcpy(block.data() + 60, &one, 4);
    DD_DATA_TYPE_STRUCT* source = describedShmSource();
    EXPECT_EQ(pxiShmReadTable(source, block.data(), block.size()), 1);
    EXPECT_EQ(std::string(source->var->name), std::string(51, 'N'));
    delDataType(nullptr, source, 1);

    // The type codes.
    const int types[] = {6, 6, 0, 8, 9, 8, 4, 5, 4, 2, 3, 2, 4, 5, 4, 2, 3, 2, 2, 3, 2, 6, 6, 2, 2, 2};
    for (int code = 0; code < 26; ++code)
        EXPECT_EQ(pxiShmValueType(code), types[code]) << code;
    for (int code : {-1, 26, 99})
        EXPECT_EQ(pxiShmValueType(code), PX_VALUE_FLOAT) << code;
}

TEST(SharedMemory, ByteOrdersAndWidths)
{
    Segment segment(64);
    ASSERT_TRUE(segment.made());
    uint8_t* s = segment.bytes();
    // The same bytes are read by two sources in opposite orders. 00 00 01 00 gives 256 big-endian
    // and 65536 little-endian, 12 34 gives 0x1234 or 0x3412, and the single byte at 26 is 0xF0
    // either way.
    const uint8_t int32At8[] = {0x00, 0x00, 0x01, 0x00};
    std::memcpy(s + 8, int32At8, 4);
    const uint8_t int64At16[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(s + 16, int64At16, 8);
    s[24] = 0x12;
    s[25] = 0x34;
    s[26] = 0xF0;
    // The six bytes include the NUL, so the text reads as "gauge".
    std::memcpy(s + 32, "gauge", 6);

    View view;
    struct Read {
        DD_DATA_TYPE_STRUCT* source;
        int64_t int32Value;
        int64_t int64Value;
        int16_t int16Value;
    };
    std::vector<Read> reads = {{shmSource(view, segment.keyText(), BIG_ENDIAN_DATA), 256, 0x0102030405060708LL, 0x1234},
                               {shmSource(view, segment.keyText(), LITTLE_ENDIAN_DATA), 65536, 0x0807060504030201LL, 0x3412}};
    for (Read& read : reads) {
        view.addVariable(read.source, "i32", PX_VALUE_INT32, {"8"});
        view.addVariable(read.source, "i64", PX_VALUE_INT64, {"16"});
        view.addVariable(read.source, "i16", PX_VALUE_INT16, {"24"});
        view.addVariable(read.source, "u8", PX_VALUE_UINT8, {"26"});
        // The offset " 32 " has spaces around it and is still accepted.
        view.addVariable(read.source, "text", PX_VALUE_STRING, {" 32 "});
    }
    view.load();
    view.start();
    view.cycle();
    for (const Read& read : reads) {
        DD_DATA_TYPE_STRUCT* source = read.source;
        EXPECT_EQ(sourcetest::valueOf<int32_t>(sourcetest::findVariable(source, "i32")), read.int32Value);
        EXPECT_EQ(sourcetest::valueOf<int64_t>(sourcetest::findVariable(source, "i64")), read.int64Value);
        EXPECT_EQ(sourcetest::valueOf<int16_t>(sourcetest::findVariable(source, "i16")), read.int16Value);
        EXPECT_EQ(sourcetest::valueOf<uint8_t>(sourcetest::findVariable(source, "u8")), 0xF0);
        EXPECT_EQ(sourcetest::textOf(sourcetest::findVariable(source, "text")), "gauge");
    }
}

TEST(SharedMemory, DefaultsAndWrittenValuesReachTheSegmentWhenChanged)
{
    Segment segment(64);
    ASSERT_TRUE(segment.made());
    uint8_t* s = segment.bytes();
    View view;
    DD_DATA_TYPE_STRUCT* source = shmSource(view, segment.keyText(), BIG_ENDIAN_DATA);
    // The default "0x10" is parsed as hexadecimal, stored as 16 and marked changed, so start
    // writes it into the segment.
    VARIABLE_STRUCT* flag = view.addVariable(source, "flag", PX_VALUE_INT32, {"0"}, "0x10");
    VARIABLE_STRUCT* total = view.addVariable(source, "total", PX_VALUE_UINT64, {"8"});
    view.addVariable(source, "name", PX_VALUE_STRING, {"16"}, "pump");
    ELEMENT_STRUCT* panel = view.addElement(ELEMENT_RECT);
    // Each written variable is referenced by a mouse action on the panel.
    for (const char* written : {"flag", "total", "name"})
        view.addAction(panel, ACTION_MOUSE, written);
    view.load();
    view.start();
    EXPECT_EQ(sourcetest::valueOf<int32_t>(flag), 16);
    EXPECT_EQ(flag->changed, 1);
    EXPECT_EQ(bytes(s, 4), (std::vector<uint8_t>{0, 0, 0, 0x10})) << "written at start, big-endian";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 16)), "pump");

    // The changed 64-bit value is written big-endian on the next cycle.
    sourcetest::putValue(total, uint64_t{0x0A0B0C0D0E0F1011});
    view.cycle();
    EXPECT_EQ(bytes(s + 8, 8), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11}));

    // Unchanged values are not written: what the other program put there stays,
    // and the variable reads it.
    s[3] = 0x20;
    // 0x20 in the last byte of a big-endian int32 reads as 32.
    view.cycle();
    EXPECT_EQ(s[3], 0x20);
    EXPECT_EQ(sourcetest::valueOf<int32_t>(flag), 32);
    // -2 in two's complement is written big-endian as FF FF FF FE.
    sourcetest::putValue(flag, int32_t{-2});
    view.cycle();
    EXPECT_EQ(bytes(s, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFE}));
}

TEST(SharedMemory, OffsetsOutsideTheSegmentAreNeitherReadNorWritten)
{
    Segment segment(64);
    ASSERT_TRUE(segment.made());
    uint8_t* s = segment.bytes();
    std::memset(s, 'a', 64);
    View view;
    DD_DATA_TYPE_STRUCT* source = shmSource(view, segment.keyText(), LITTLE_ENDIAN_DATA);
    struct Case {
        const char* offset;
        int type;
        bool inside;
    };
    // Traced: an int32 at 60 ends at byte 63 and fits, while one at 61 would reach byte 64. A
    // double at 57 would reach 64. A byte at 63 fits and one at 64 does not. Negative,
    // non-numeric, trailing-junk, empty, beyond-64-bit and far-out offsets are all rejected.
    const Case cases[] = {
        {"60", PX_VALUE_INT32, true},  {"61", PX_VALUE_INT32, false}, {"57", PX_VALUE_DOUBLE, false},
        {"63", PX_VALUE_UINT8, true},  {"64", PX_VALUE_UINT8, false}, {"-4", PX_VALUE_INT32, false},
        {"abc", PX_VALUE_INT32, false}, {"4x", PX_VALUE_INT32, false}, {"", PX_VALUE_INT32, false},
        {"18446744073709551620", PX_VALUE_INT32, false}, {"9223372036854775807", PX_VALUE_UINT8, false},
    };
    std::vector<VARIABLE_STRUCT*> variables;
    ELEMENT_STRUCT* panel = view.addElement(ELEMENT_RECT);
    for (const Case& c : cases) {
        // Each case gets a distinct name v0, v1 and so on, and a mouse action naming it.
        variables.push_back(view.addVariable(source, "v" + std::to_string(variables.size()), c.type, {c.offset}));
        view.addAction(panel, ACTION_MOUSE, variables.back()->name);
    }
    // A text at 60 has four bytes before the segment's end.
    VARIABLE_STRUCT* tail = view.addVariable(source, "tail", PX_VALUE_STRING, {"60"});
    view.addAction(panel, ACTION_MOUSE, "tail");
    view.load();
    view.start();
    // Every variable gets the same 8-byte pattern, so any variable that later reads the segment is
    // told apart from one left untouched.
    for (VARIABLE_STRUCT* v : variables)
        sourcetest::putValue(v, uint64_t{0x0101010101010101});
    sourcetest::putText(tail, "xyz-and-more");
    view.cycle();
    // The segment takes a page; nothing was written past its 64 bytes.
    for (size_t i = 64; i < 4096; ++i)
        ASSERT_EQ(s[i], 0) << i;
    // "xyz" and its NUL exactly fill bytes 60 to 63.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 60), 3), "xyz") << "a text cut at the end, NUL last";
    EXPECT_EQ(s[63], 0);
    // Byte 63 becomes 'b', so the last four bytes read "xyzb", and every inside variable now reads
    // something other than the pattern.
    s[63] = 'b';
    view.cycle();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool read = sourcetest::valueOf<uint64_t>(variables[i]) != 0x0101010101010101;
        EXPECT_EQ(read, cases[i].inside) << cases[i].offset;
    }
    // The text is read up to the end of the segment without needing a NUL there.
    EXPECT_EQ(sourcetest::textOf(tail), "xyzb") << "read up to the segment's end";
}

TEST(SharedMemory, MissingSegmentsAndBadKeys)
{
    std::string goneKey;
    {
        // The Segment is removed when this scope ends, so goneKey names no existing segment.
        Segment gone(64);
        goneKey = gone.keyText();
    }
    Segment present(64);
    // The keys are a removed segment's key, non-hex text, a bare prefix, an empty text, a key
    // beyond 32 bits, zero and a negative number. Each must print a shmget error naming the key in
    // hex.
    const std::string keys[] = {goneKey, "zz", "0x", "", "0x100000000", "0x0", "-1"};
    for (const std::string& key : keys) {
        View view;
        DD_DATA_TYPE_STRUCT* source = shmSource(view, key, BIG_ENDIAN_DATA, 1);
        VARIABLE_STRUCT* kept = view.addVariable(source, "kept", PX_VALUE_INT32, {"0"});
        view.load();
        testing::internal::CaptureStderr();
        view.start();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("pxdShmVarOpenShm: shmget"), std::string::npos) << key << ": " << printed;
        EXPECT_NE(printed.find("key = 0x"), std::string::npos) << key;
        EXPECT_EQ(sourcetest::findVariable(source, "kept"), kept) << "auto-load keeps the variables";
        // Without a segment the cycles neither read nor overwrite the variable, so the value put
        // in stays.
        sourcetest::putValue(kept, int32_t{5});
        view.cycle(2);
        EXPECT_EQ(sourcetest::valueOf<int32_t>(kept), 5) << key;
    }
    // Keys in hexadecimal with or without 0x.
    const std::string key = present.keyText();
    // The same key is accepted with 0x, without it, and as an uppercase 0X padded with spaces.
    for (const std::string& text : {key, key.substr(2), " 0X" + key.substr(2) + " "}) {
        View view;
        DD_DATA_TYPE_STRUCT* source = shmSource(view, text, BIG_ENDIAN_DATA);
        view.load();
        testing::internal::CaptureStderr();
        view.start();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << text;
        ASSERT_NE(source->data, nullptr);
        // The opened state records the segment's size of 64 bytes.
        EXPECT_EQ(static_cast<SHM_VAR_STATE*>(source->data)->size, 64u) << text;
    }
}

namespace {

// Each test gets a free port, a sender aimed at it and its own View. port is declared before
// sender because members are initialised in declaration order, and sender needs the port.
class Udp : public testing::Test
{
protected:
    DD_DATA_TYPE_STRUCT* udpSource(const std::string& size, int endian = LITTLE_ENDIAN_DATA)
    {
        // Parameter 0 is the port text, 1 the SIZE text and 2 the byte order.
        DD_DATA_TYPE_STRUCT* source = view.addSource(4, 3);
        sourcetest::setText(source->para, 0, std::to_string(port));
        sourcetest::setText(source->para, 1, size);
        source->para[2].value = endian;
        return source;
    }
    // After open, the source's data points to the socket driver's state.
    static SOCKET_VAR_STATE* state(DD_DATA_TYPE_STRUCT* source) { return static_cast<SOCKET_VAR_STATE*>(source->data); }
    // Cycles until the condition holds, each cycle once the socket has
    // something to read; false when it still fails after 10 s.
    bool cycleUntil(DD_DATA_TYPE_STRUCT* source, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            sourcetest::waitReadable(state(source)->socket, 100);
            view.cycle();
        }
        // done() is checked once more so that a condition met in the last cycle still counts.
        return done();
    }

    int port = sourcetest::freeUdpPort();
    sourcetest::Sender sender{port};
    View view;
};

// Returns n bytes counting up from first, wrapping past 255.
std::vector<uint8_t> sequence(uint8_t first, size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

} // namespace

TEST_F(Udp, TheNewestDatagramOverOlderOnes)
{
    DD_DATA_TYPE_STRUCT* source = udpSource("16");
    VARIABLE_STRUCT* low = view.addVariable(source, "low", PX_VALUE_UINT64, {"0"});
    VARIABLE_STRUCT* high = view.addVariable(source, "high", PX_VALUE_UINT64, {"8"});
    view.load();
    view.start();
    ASSERT_GE(state(source)->socket, 0);
    // Both datagrams are queued before the first cycle. The later, 8-byte one sets the low word
    // read little-endian, while bytes 8 to 15 still hold the first datagram, so a short datagram
    // replaces only its own length.
    ASSERT_TRUE(sender.send(sequence(1, 16)));
    ASSERT_TRUE(sender.send(sequence(0xA1, 8)));
    ASSERT_TRUE(cycleUntil(source, [&] { return sourcetest::valueOf<uint64_t>(low) == 0xA8A7A6A5A4A3A2A1; }));
    EXPECT_EQ(sourcetest::valueOf<uint64_t>(high), 0x100F0E0D0C0B0A09u) << "bytes 8 to 15 of the first";
    // With nothing new queued, three more cycles leave the value as it was.
    view.cycle(3);
    EXPECT_EQ(sourcetest::valueOf<uint64_t>(low), 0xA8A7A6A5A4A3A2A1) << "values hold without datagrams";
}

TEST_F(Udp, ACycleReadsABoundedNumberOfDatagrams)
{
    DD_DATA_TYPE_STRUCT* source = udpSource("4");
    VARIABLE_STRUCT* counter = view.addVariable(source, "counter", PX_VALUE_INT32, {"0"});
    view.load();
    view.start();
    const int fd = state(source)->socket;
    ASSERT_GE(fd, 0);
    // SO_MEMINFO reports the receive memory the kernel charges, overhead included. One datagram's
    // share is therefore measured rather than computed.
    auto queuedBytes = [fd] {
        uint32_t memory[SK_MEMINFO_VARS] = {};
        socklen_t length = sizeof memory;
        getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length);
        return memory[SK_MEMINFO_RMEM_ALLOC];
    };
    auto datagram = [](int32_t n) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &n, 4);
        return bytes;
    };
    // What one queued datagram takes, then a flood of them queued at once.
    ASSERT_TRUE(sender.send(datagram(-1)));
    ASSERT_TRUE(sourcetest::waitReadable(fd));
    const uint32_t each = queuedBytes();
    ASSERT_GT(each, 0u);
    view.cycle();
    // One cycle empties a queue that holds one datagram.
    ASSERT_EQ(queuedBytes(), 0u);
    constexpr int kFlood = 100;
    // The flood is more than one run's reads and less than two, so the first cycle cannot drain it
    // and the second must.
    static_assert(kFlood > PX_SOCKET_DATAGRAMS_PER_RUN && kFlood < 2 * PX_SOCKET_DATAGRAMS_PER_RUN);
    for (int32_t n = 0; n < kFlood; ++n)
        ASSERT_TRUE(sender.send(datagram(n)));
    // Waits up to about 10 s until all 100 datagrams are queued before any cycle runs.
    for (int i = 0; i < 1000 && queuedBytes() < kFlood * each; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(queuedBytes(), kFlood * each);
    view.cycle();
    // The first cycle reads PX_SOCKET_DATAGRAMS_PER_RUN datagrams, the last of which carried that
    // count minus 1. The second cycle reads the rest, ending with 99.
    EXPECT_EQ(sourcetest::valueOf<int32_t>(counter), PX_SOCKET_DATAGRAMS_PER_RUN - 1);
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<int32_t>(counter), kFlood - 1);
}

TEST_F(Udp, AWrittenValueShowsUntilTheNextDatagram)
{
    DD_DATA_TYPE_STRUCT* source = udpSource("8");
    VARIABLE_STRUCT* level = view.addVariable(source, "level", PX_VALUE_FLOAT, {"4"});
    view.addAction(view.addElement(ELEMENT_SLIDER), ACTION_MOUSE, "level");
    view.load();
    view.start();
    // The float is copied in host order to bytes 4 to 7 and read with the default little-endian
    // setting.
    auto datagram = [](float value) {
        std::vector<uint8_t> bytes(8, 0);
        std::memcpy(bytes.data() + 4, &value, 4);
        return bytes;
    };
    ASSERT_TRUE(sender.send(datagram(1.5f)));
    ASSERT_TRUE(cycleUntil(source, [&] { return sourcetest::valueOf<float>(level) == 1.5f; }));
    // A value put into the variable stays through cycles without datagrams; the next datagram
    // replaces it.
    sourcetest::putValue(level, 7.0f);
    view.cycle(3);
    EXPECT_EQ(sourcetest::valueOf<float>(level), 7.0f);
    ASSERT_TRUE(sender.send(datagram(2.5f)));
    EXPECT_TRUE(cycleUntil(source, [&] { return sourcetest::valueOf<float>(level) == 2.5f; }));
}

TEST_F(Udp, SizeZeroAndOffsetsPastTheBuffer)
{
    DD_DATA_TYPE_STRUCT* empty = udpSource("0");
    // SIZE 0: the datagram arrives, but the variable keeps 9.
    VARIABLE_STRUCT* kept = view.addVariable(empty, "kept", PX_VALUE_UINT8, {"0"});
    view.load();
    view.start();
    sourcetest::putValue(kept, uint8_t{9});
    ASSERT_TRUE(sender.send(sequence(1, 4)));
    ASSERT_TRUE(sourcetest::waitReadable(state(empty)->socket));
    view.cycle(2);
    EXPECT_EQ(sourcetest::valueOf<uint8_t>(kept), 9);

    // A second View on its own port tests an 8-byte, big-endian source apart from the fixture's.
    View small;
    const int smallPort = sourcetest::freeUdpPort();
    DD_DATA_TYPE_STRUCT* source = small.addSource(4, 3);
    sourcetest::setText(source->para, 0, std::to_string(smallPort));
    sourcetest::setText(source->para, 1, "8");
    source->para[2].value = BIG_ENDIAN_DATA;
    VARIABLE_STRUCT* outside = small.addVariable(source, "outside", PX_VALUE_INT64, {"4"});
    VARIABLE_STRUCT* word = small.addVariable(source, "word", PX_VALUE_UINT32, {"0"});
    VARIABLE_STRUCT* text = small.addVariable(source, "text", PX_VALUE_STRING, {"5"});
    small.load();
    small.start();
    sourcetest::putValue(outside, int64_t{-1});
    sourcetest::Sender toSmall(smallPort);
    // Ten bytes sent to an 8-byte buffer. An int64 at 4 would need bytes 4 to 11, so it keeps -1.
    // The word reads "abcd" big-endian, and the text at 5 gets "fgh" up to the buffer's end.
    ASSERT_TRUE(toSmall.send({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
    ASSERT_TRUE(sourcetest::waitReadable(static_cast<SOCKET_VAR_STATE*>(source->data)->socket));
    small.cycle();
    EXPECT_EQ(sourcetest::valueOf<int64_t>(outside), -1);
    EXPECT_EQ(sourcetest::valueOf<uint32_t>(word), 0x61626364u) << "big-endian";
    EXPECT_EQ(sourcetest::textOf(text), "fgh") << "a datagram longer than SIZE is cut";
}

TEST_F(Udp, PortAndSizeAreChecked)
{
    // Out-of-range, negative, non-numeric, empty and trailing-junk ports, then a size of 65536, a
    // negative size and a size with a suffix, all on the free port.
    const std::pair<std::string, std::string> cases[] = {
        {"70000", "16"}, {"-1", "16"}, {"abc", "16"}, {"", "16"}, {"12x", "16"},
        {std::to_string(port), "65536"}, {std::to_string(port), "-5"}, {std::to_string(port), "16k"},
    };
    for (const auto& [portText, sizeText] : cases) {
        DD_DATA_TYPE_STRUCT* source = createDataType(10);
        pxdSocketVarInfo(source);
        sourcetest::setText(source->para, 0, portText);
        sourcetest::setText(source->para, 1, sizeText);
        testing::internal::CaptureStderr();
        // Every case fails with -1, prints "socketVar: " and still leaves a state whose socket is
        // -1, on which Run and Close are called below.
        EXPECT_EQ(pxdSocketVarOpen(source), -1) << portText << " " << sizeText;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("socketVar: "), std::string::npos);
        ASSERT_NE(state(source), nullptr);
        EXPECT_EQ(state(source)->socket, -1);
        pxdSocketVarRun(source);
        pxdSocketVarClose(source);
        delDataType(nullptr, source, 1);
    }

    // A port held by another socket cannot be bound.
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    DD_DATA_TYPE_STRUCT* source = udpSource("16");
    VARIABLE_STRUCT* kept = view.addVariable(source, "kept", PX_VALUE_INT32, {"0"});
    view.load();
    testing::internal::CaptureStderr();
    view.start();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("bind socket"), std::string::npos) << printed;
    EXPECT_NE(printed.find("opening socket"), std::string::npos) << printed;
    EXPECT_EQ(state(source)->socket, -1);
    sourcetest::putValue(kept, int32_t{3});
    // With no socket, a cycle leaves the put value of 3 in place.
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<int32_t>(kept), 3);
    close(holder);
}

// Descriptor 0 is a socket like any other and is closed at stop.
TEST_F(Udp, SocketOnDescriptorZeroIsClosed)
{
    DD_DATA_TYPE_STRUCT* source = udpSource("4");
    view.load();
    // Closing descriptor 0 makes it the lowest free one, so the source's socket takes it.
    close(0);
    view.start();
    ASSERT_EQ(state(source)->socket, 0) << "the lowest free descriptor";
    view.stop();
    errno = 0;
    // F_GETFD failing with EBADF shows that stop closed descriptor 0.
    EXPECT_EQ(fcntl(0, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(SourceCycles, SharedMemoryAndUdpCyclesAllocateNothing)
{
    if (!testfs::haveAllocatorHooks())
        GTEST_SKIP() << "needs the sanitizer's allocator interface";
    Segment segment(4096);
    ASSERT_TRUE(segment.made());
    const int port = sourcetest::freeUdpPort();
    View view;
    DD_DATA_TYPE_STRUCT* shm = shmSource(view, segment.keyText(), BIG_ENDIAN_DATA);
    DD_DATA_TYPE_STRUCT* udp = view.addSource(4, 3);
    sourcetest::setText(udp->para, 0, std::to_string(port));
    sourcetest::setText(udp->para, 1, "512");
    ELEMENT_STRUCT* panel = view.addElement(ELEMENT_RECT);
    // Type i % 11 cycles through the first eleven type codes. Offsets i * 8 reach 392, inside both
    // the 4096-byte segment and the 512-byte datagrams.
    for (int i = 0; i < 50; ++i) {
        const int type = i % 11;
        view.addVariable(shm, "s" + std::to_string(i), type, {std::to_string(i * 8)});
        view.addVariable(udp, "u" + std::to_string(i), type, {std::to_string(i * 8)});
        if (i % 3 == 0)
            view.addAction(panel, ACTION_MOUSE, "s" + std::to_string(i));
    }
    view.load();
    view.start();
    sourcetest::Sender sender(port);
    // The datagrams are built before measuring, so their vectors are not counted.
    std::vector<std::vector<uint8_t>> datagrams;
    for (int i = 0; i < 10; ++i)
        datagrams.push_back(sequence(static_cast<uint8_t>(i), 400));
    // Ten rounds of send, a changed SHM value and fillDP must make no allocation at all. The
    // sender's own sends inside the lambda count too.
    EXPECT_EQ(testfs::allocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      sender.send(datagrams[static_cast<size_t>(i)]);
                      sourcetest::putValue(shm->var, int32_t{i});
                      fillDP(view.sources);
                  }
              }).count,
              0);
}
