#include "util/mpiHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

bool isPrime(uint64_t n)
{
    if (n < 2)
        return false;
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

uint64_t primeAbove(uint64_t n)
{
    uint64_t p = n + 1;
    while (!isPrime(p))
        ++p;
    return p;
}

// The text hash written out with 64-bit arithmetic: every byte as a signed
// value, the sum wrapped to 32 bits before the modulo.
uint32_t expectedSlot(const std::string& text, uint32_t size)
{
    uint64_t h = 0;
    for (const char c : text) {
        const int64_t byte = static_cast<signed char>(c);
        h = static_cast<uint64_t>(static_cast<int64_t>(h * 64) + byte) % 4294967296u % size;
    }
    return static_cast<uint32_t>(h);
}

void* tag(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

struct Table {
    MPI_HASH_STRUCT* hash;
    explicit Table(uint32_t n) : hash(mpiHashCreate(n)) {}
    ~Table() { mpiHashRemove(hash); }
};

} // namespace

TEST(MpiHash, SizeIsTheSmallestPrimeAboveTwiceTheEntries)
{
    const std::pair<uint32_t, uint32_t> listed[] = {{50, 101}, {0, 2}, {1, 3}, {499991, 999983}};
    for (const auto& [n, size] : listed) {
        Table table(n);
        ASSERT_NE(table.hash, nullptr) << n;
        EXPECT_EQ(table.hash->size, size) << n;
        EXPECT_EQ(table.hash->count, 0u);
        EXPECT_EQ(table.hash->autoDelete, 0u);
    }
    for (uint32_t n = 0; n < 3000; n += 7) {
        Table table(n);
        ASSERT_NE(table.hash, nullptr);
        EXPECT_EQ(table.hash->size, primeAbove(2ull * n)) << n;
    }
    // 999,983 is the largest prime below a million.
    EXPECT_EQ(mpiHashCreate(499992), nullptr);
    EXPECT_EQ(mpiHashCreate(0xFFFFFFFFu), nullptr);
}

TEST(MpiHash, FirstTablesMayBeCreatedOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<uint32_t> sizes(8);
    for (size_t i = 0; i < sizes.size(); ++i)
        threads.emplace_back([&sizes, i] {
            MPI_HASH_STRUCT* hash = mpiHashCreate(static_cast<uint32_t>(1000 * i + 10));
            sizes[i] = hash != nullptr ? hash->size : 0;
            mpiHashRemove(hash);
        });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], primeAbove(2 * (1000 * i + 10))) << i;
}

TEST(MpiHash, GrowsBeforePassingTwoThirds)
{
    Table table(50);
    for (intptr_t i = 1; i <= 67; ++i)
        ASSERT_EQ(mpiHashInsertAscii(table.hash, ("v" + std::to_string(i)).c_str(), tag(i)), 0);
    EXPECT_EQ(table.hash->size, 101u) << "67 entries fit";
    ASSERT_EQ(mpiHashInsertAscii(table.hash, "v68", tag(68)), 0);
    EXPECT_EQ(table.hash->size, 137u) << "(67 + 1) x 1.5 > 101: the smallest prime above 136";
    EXPECT_EQ(table.hash->count, 68u);
    for (intptr_t i = 1; i <= 68; ++i)
        EXPECT_EQ(mpiHashSearchAscii(table.hash, ("v" + std::to_string(i)).c_str()), tag(i)) << i;
}

TEST(MpiHash, TextsLandInTheirHashSlot)
{
    EXPECT_EQ(expectedSlot("A", 101), 65u);
    EXPECT_EQ(expectedSlot("AB", 101), 85u); // (65 x 64 + 66) mod 101
    // High bytes hash as negative values: different from the unsigned reading.
    EXPECT_NE(expectedSlot("\xFF\x80", 101), (255u * 64 + 128) % 101);

    // Short and long texts, odd and even lengths, high bytes anywhere, in a
    // small table and in one near the largest size.
    const std::string texts[] = {"A", "AB", "", "ECU_A.EngineSpeed12", "Panel.Lamp7", "\xC3\xA9t\xE9",
                                 "\xFF\x80", "a\xE9" "bc", "ab\xE9", "\x80" "abcdefghijklmnopqrstuvwxyz0123456789"};
    for (const uint32_t n : {50u, 499990u}) {
        intptr_t tagged = 1;
        for (const std::string& text : texts) {
            Table single(n);
            const uint32_t slot = expectedSlot(text, single.hash->size);
            ASSERT_EQ(mpiHashInsertAscii(single.hash, text.c_str(), tag(tagged)), 0);
            ASSERT_NE(single.hash->table[slot].keyText, nullptr) << text << " in " << single.hash->size;
            EXPECT_STREQ(single.hash->table[slot].keyText, text.c_str());
            EXPECT_EQ(single.hash->table[slot].data, tag(tagged));
            EXPECT_EQ(mpiHashSearchAscii(single.hash, text.c_str()), tag(tagged)) << text;
            ++tagged;
        }
    }
}

// Random inserts, searches and deletes of colliding texts, duplicates
// included, against a model: a search finds the earliest inserted entry of
// its text that is still there, a delete removes that one, and every entry
// stays findable after deletes in the middle of its probe run.
TEST(MpiHash, TextEntriesBehaveLikeQueuesPerText)
{
    std::mt19937 random(20240227);
    for (int round = 0; round < 20; ++round) {
        Table table(static_cast<uint32_t>(round % 4));
        std::map<std::string, std::deque<intptr_t>> model;
        size_t entries = 0;
        intptr_t next = 1;
        for (int step = 0; step < 600; ++step) {
            const std::string text(1 + random() % 2, static_cast<char>('a' + random() % 6));
            const std::string key = text + static_cast<char>('0' + random() % 5);
            const unsigned action = random() % 3;
            if (action == 0) {
                ASSERT_EQ(mpiHashInsertAscii(table.hash, key.c_str(), tag(next)), 0);
                model[key].push_back(next++);
                ++entries;
            } else if (action == 1) {
                auto it = model.find(key);
                const bool present = it != model.end() && !it->second.empty();
                ASSERT_EQ(mpiHashDeleteAscii(table.hash, key.c_str()), present ? 0 : -1) << key;
                if (present) {
                    it->second.pop_front();
                    --entries;
                }
            }
            ASSERT_EQ(table.hash->count, entries);
            ASSERT_LE(table.hash->count * 1.5, table.hash->size);
            ASSERT_TRUE(isPrime(table.hash->size));
            for (const auto& [text, queue] : model)
                ASSERT_EQ(mpiHashSearchAscii(table.hash, text.c_str()), queue.empty() ? nullptr : tag(queue.front()))
                    << "round " << round << " step " << step << " text " << text;
        }
    }
}

TEST(MpiHash, IntegerKeysWithCollisionsAndDeletes)
{
    std::mt19937 random(7);
    Table table(10);
    std::map<uint32_t, intptr_t> model;
    for (int step = 0; step < 3000; ++step) {
        // Keys that share home slots in small tables.
        const uint32_t key = 1 + static_cast<uint32_t>(random() % 60) * 23;
        if (random() % 2 == 0 && model.count(key) == 0) {
            ASSERT_EQ(mpiHashInsert(table.hash, key, tag(step + 1)), 0);
            model[key] = step + 1;
        } else {
            ASSERT_EQ(mpiHashDelete(table.hash, key), model.erase(key) == 1 ? 0 : -1);
        }
        ASSERT_EQ(table.hash->count, model.size());
        for (const auto& [k, data] : model)
            ASSERT_EQ(mpiHashSearch(table.hash, k), tag(data)) << k;
    }
}

// Empty slots carry key 0, so key 0 needs care: absent, a search meets an
// empty slot and gives NULL, and a delete finds nothing to delete.
TEST(MpiHash, KeyZero)
{
    Table table(50);
    ASSERT_EQ(mpiHashInsert(table.hash, 101, tag(1)), 0); // home slot 0
    EXPECT_EQ(mpiHashSearch(table.hash, 0), nullptr);
    EXPECT_EQ(mpiHashDelete(table.hash, 0), -1);
    EXPECT_EQ(table.hash->count, 1u);

    ASSERT_EQ(mpiHashInsert(table.hash, 0, tag(2)), 0); // behind 101 in slot 1
    EXPECT_EQ(mpiHashSearch(table.hash, 0), tag(2));
    EXPECT_EQ(mpiHashDelete(table.hash, 101), 0);
    EXPECT_EQ(mpiHashSearch(table.hash, 0), tag(2)) << "moved up into the freed home slot";
    EXPECT_EQ(mpiHashDelete(table.hash, 0), 0);
    EXPECT_EQ(table.hash->count, 0u);
    EXPECT_EQ(mpiHashDelete(table.hash, 0), -1);
    EXPECT_EQ(table.hash->count, 0u);
}

TEST(MpiHash, ClearFreesDataOnlyWhenAskedTo)
{
    Table table(5);
    int values[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(mpiHashInsertAscii(table.hash, std::to_string(i).c_str(), &values[i]), 0);
    EXPECT_EQ(mpiHashClear(table.hash), 0);
    EXPECT_EQ(table.hash->count, 0u);
    EXPECT_EQ(mpiHashSearchAscii(table.hash, "1"), nullptr);
    EXPECT_EQ(values[1], 2) << "the caller's data is untouched";

    // With autoDelete the table frees the data (the leak check would report it otherwise).
    EXPECT_EQ(mpiHashSetAutoDelete(table.hash, 1), 0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(mpiHashInsert(table.hash, static_cast<uint32_t>(i + 1), std::malloc(16)), 0);
    ASSERT_EQ(mpiHashInsertAscii(table.hash, "text", std::malloc(16)), 0);
    EXPECT_EQ(mpiHashDelete(table.hash, 2), 0);
    EXPECT_EQ(mpiHashClear(table.hash), 0);
    EXPECT_EQ(mpiHashSearch(table.hash, 1), nullptr);

    ASSERT_EQ(mpiHashInsertAscii(table.hash, "left", std::malloc(16)), 0);
    // Removing frees slots, texts and data.
    EXPECT_EQ(mpiHashRemove(table.hash), 0);
    table.hash = nullptr;
}

TEST(MpiHash, RefusesWhatItCannotHold)
{
    EXPECT_EQ(mpiHashRemove(nullptr), -1);
    EXPECT_EQ(mpiHashSetAutoDelete(nullptr, 1), -1);
    EXPECT_EQ(mpiHashInsertAscii(nullptr, "a", tag(1)), -1);
    EXPECT_EQ(mpiHashSearchAscii(nullptr, "a"), nullptr);
    EXPECT_EQ(mpiHashSearch(nullptr, 1), nullptr);
    EXPECT_EQ(mpiHashDeleteAscii(nullptr, "a"), -1);
    EXPECT_EQ(mpiHashDelete(nullptr, 1), -1);
    EXPECT_EQ(mpiHashClear(nullptr), -1);

    Table table(5);
    EXPECT_EQ(mpiHashInsertAscii(table.hash, nullptr, tag(1)), -1);
    EXPECT_EQ(mpiHashInsertAscii(table.hash, "a", nullptr), -1) << "NULL marks an empty slot";
    EXPECT_EQ(mpiHashInsert(table.hash, 4, nullptr), -1);
    EXPECT_EQ(table.hash->count, 0u);
    EXPECT_EQ(mpiHashSearchAscii(table.hash, nullptr), nullptr);
    EXPECT_EQ(mpiHashDeleteAscii(table.hash, "absent"), -1);
}

// The largest table cannot grow: it fills up, then inserts fail instead of
// probing for ever, and searches still end.
TEST(MpiHash, FullTableRefusesInserts)
{
    Table table(499990);
    ASSERT_NE(table.hash, nullptr);
    const uint32_t size = table.hash->size;
    ASSERT_EQ(size, 999983u);
    // Key k has home slot k: one probe each.
    for (uint32_t key = 1; key < size; ++key)
        ASSERT_EQ(mpiHashInsert(table.hash, key, tag(key)), 0) << key;
    ASSERT_EQ(mpiHashInsert(table.hash, size, tag(1)), 0) << "the last free slot, 0";
    EXPECT_EQ(table.hash->size, size) << "no larger prime: the table kept its slots";
    EXPECT_EQ(table.hash->count, size);
    EXPECT_EQ(mpiHashInsert(table.hash, 12, tag(2)), -1);
    EXPECT_EQ(mpiHashInsertAscii(table.hash, "more", tag(3)), -1);
    EXPECT_EQ(table.hash->count, size);
    EXPECT_EQ(mpiHashSearch(table.hash, size - 1), tag(size - 1));
    EXPECT_EQ(mpiHashSearchAscii(table.hash, "absent"), nullptr);
}

TEST(MpiHash, CellKeys)
{
    struct Case {
        double a, b;
        uint32_t key;
    };
    const Case cases[] = {
        {47.9, 11.2, 137191},  // (47 + 90) x 1000 + 11 + 180
        {-33.5, -70.7, 57110}, // truncation toward zero
        {0.0, 0.0, 90180},
        {-90.0, -180.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mpiHashCalcKey(c.a, c.b), c.key) << c.a << " " << c.b;
    EXPECT_EQ(mpiHashCalcAsciiKey(), 0u);
}
