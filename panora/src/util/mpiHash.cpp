#include "util/mpiHash.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kSieveEnd = 1000000;

// The primes below 1,000,000 in ascending order, built on first use
// (thread-safely: views may be created on several threads).
const std::vector<uint32_t>& primes()
{
    static const std::vector<uint32_t> list = [] {
        std::vector<bool> composite(kSieveEnd, false);
        for (uint32_t p = 2; p <= 1000; ++p) {
            if (composite[p])
                continue;
            for (uint32_t m = 2 * p; m < kSieveEnd; m += p)
                composite[m] = true;
        }
        std::vector<uint32_t> found;
        for (uint32_t n = 2; n < kSieveEnd; ++n)
            if (!composite[n])
                found.push_back(n);
        return found;
    }();
    return list;
}

// The smallest listed prime greater than `value`, or 0 when there is none
// (or no memory for the list on its first use).
uint32_t primeAbove(uint64_t value)
{
    const std::vector<uint32_t>* listed = nullptr;
    try {
        listed = &primes();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const std::vector<uint32_t>& list = *listed;
    const auto it = std::upper_bound(list.begin(), list.end(), value,
                                     [](uint64_t v, uint32_t p) { return v < p; });
    return it == list.end() ? 0 : *it;
}

// a mod d for 32-bit a by two multiplications instead of a division per
// byte of a name: a 64-bit reciprocal, exact for every 32-bit a and d > 0.
class Modulus
{
public:
    explicit Modulus(uint32_t d) : m_magic(UINT64_MAX / d + 1), m_d(d) {}
    uint32_t of(uint32_t a) const
    {
        const uint64_t low = m_magic * a;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * m_d) >> 64);
    }

private:
    uint64_t m_magic;
    uint32_t m_d;
};

constexpr uint32_t kCheckBasis = 2166136261u;
constexpr uint32_t kCheckPrime = 16777619u;

// The home slot: h = (h * 64 + c) mod size over the bytes as signed values,
// the sum in unsigned 32-bit arithmetic. Two bytes below 0x80 go in one
// step: with h below a million, h * 4096 + c0 * 64 + c1 still fits 32 bits,
// so the result is the same with half the reductions.
//
// Beside it, in the same pass, the check: FNV-1a of the text. Names that
// share a probe run rarely share it, so most probes end without comparing
// texts.
uint32_t textHash(const char* text, uint32_t size, uint32_t& check)
{
    const Modulus modulus(size);
    uint32_t h = 0;
    uint32_t fnv = kCheckBasis;
    for (const signed char* c = reinterpret_cast<const signed char*>(text); *c != 0;) {
        if (c[0] > 0 && c[1] > 0) {
            h = modulus.of(h * 4096u + static_cast<uint32_t>(c[0]) * 64u + static_cast<uint32_t>(c[1]));
            fnv = ((fnv ^ static_cast<uint8_t>(c[0])) * kCheckPrime ^ static_cast<uint8_t>(c[1])) * kCheckPrime;
            c += 2;
        } else {
            h = modulus.of(h * 64u + static_cast<uint32_t>(static_cast<int32_t>(c[0])));
            fnv = (fnv ^ static_cast<uint8_t>(c[0])) * kCheckPrime;
            c += 1;
        }
    }
    check = fnv;
    return h;
}

uint32_t textHash(const char* text, uint32_t size)
{
    uint32_t check;
    return textHash(text, size, check);
}

uint32_t homeSlot(const MPI_HASH_ENTRY& entry, uint32_t size)
{
    return entry.keyText != nullptr ? textHash(entry.keyText, size) : entry.key % size;
}

// The slot after `slot`, wrapping (cheaper than a division per probe).
uint32_t nextSlot(uint32_t slot, uint32_t size)
{
    return slot + 1 == size ? 0 : slot + 1;
}

// The first slot with no data from `home` on, or -1 when every slot is taken.
int64_t emptySlotFrom(const MPI_HASH_ENTRY* table, uint32_t size, uint32_t home)
{
    uint32_t slot = home;
    for (uint32_t i = 0; i < size; ++i, slot = nextSlot(slot, size))
        if (table[slot].data == nullptr)
            return slot;
    return -1;
}

// Moves every entry into a table of the next size. Without a larger prime or
// without memory the table stays as it is and goes on filling.
void grow(MPI_HASH_STRUCT* hash)
{
    const uint32_t newSize = primeAbove(2 * (static_cast<uint64_t>(hash->count) + 1));
    if (newSize == 0)
        return;
    auto* slots = static_cast<MPI_HASH_ENTRY*>(std::calloc(newSize, sizeof(MPI_HASH_ENTRY)));
    if (slots == nullptr)
        return;
    // Walk the old slots from behind an empty one, so every probe run is
    // moved in probe order: a text held twice keeps its earlier entry first.
    const int64_t empty = emptySlotFrom(hash->table, hash->size, 0);
    const uint32_t first = empty < 0 ? 0 : static_cast<uint32_t>(empty);
    for (uint32_t k = 0; k < hash->size; ++k) {
        const MPI_HASH_ENTRY& entry = hash->table[(first + k) % hash->size];
        if (entry.data != nullptr)
            slots[emptySlotFrom(slots, newSize, homeSlot(entry, newSize))] = entry;
    }
    std::free(hash->table);
    hash->table = slots;
    hash->size = newSize;
}

int insertEntry(MPI_HASH_STRUCT* hash, uint32_t key, const char* text, void* data)
{
    if (hash == nullptr || data == nullptr)
        return -1;
    if ((hash->count + 1.0) * 1.5 > hash->size)
        grow(hash);
    MPI_HASH_ENTRY entry{key, 0, nullptr, data};
    uint32_t home = key % hash->size;
    if (text != nullptr) {
        home = textHash(text, hash->size, entry.check);
        entry.keyText = strdup(text);
        if (entry.keyText == nullptr)
            return -1;
    }
    const int64_t slot = emptySlotFrom(hash->table, hash->size, home);
    if (slot < 0) {
        std::free(entry.keyText);
        return -1;
    }
    hash->table[slot] = entry;
    ++hash->count;
    return 0;
}

int64_t findText(const MPI_HASH_STRUCT* hash, const char* text)
{
    if (hash == nullptr || text == nullptr)
        return -1;
    uint32_t check;
    const uint32_t home = textHash(text, hash->size, check);
    uint32_t slot = home;
    for (uint32_t i = 0; i < hash->size; ++i, slot = nextSlot(slot, hash->size)) {
        const MPI_HASH_ENTRY& entry = hash->table[slot];
        if (entry.data == nullptr)
            return -1;
        if (entry.check == check && entry.keyText != nullptr && std::strcmp(entry.keyText, text) == 0)
            return slot;
    }
    return -1;
}

// Integer searches look at every slot from the home slot on: empty slots do
// not stop them (and match key 0).
int64_t findKey(const MPI_HASH_STRUCT* hash, uint32_t key)
{
    if (hash == nullptr)
        return -1;
    uint32_t slot = key % hash->size;
    for (uint32_t i = 0; i < hash->size; ++i, slot = nextSlot(slot, hash->size))
        if (hash->table[slot].key == key)
            return slot;
    return -1;
}

void emptySlot(const MPI_HASH_STRUCT* hash, MPI_HASH_ENTRY& entry)
{
    std::free(entry.keyText);
    if (hash->autoDelete != 0)
        std::free(entry.data);
    entry = MPI_HASH_ENTRY{0, 0, nullptr, nullptr};
}

// Empties a slot and moves the entries of the probe run behind it back into
// the gap, so no run is cut and text searches (which stop at an empty slot)
// still find everything placed beyond it.
void deleteSlot(MPI_HASH_STRUCT* hash, uint32_t hole)
{
    emptySlot(hash, hash->table[hole]);
    --hash->count;
    const uint32_t size = hash->size;
    for (uint32_t j = nextSlot(hole, size); hash->table[j].data != nullptr; j = nextSlot(j, size)) {
        const uint32_t home = homeSlot(hash->table[j], size);
        // The entry stays when its home lies cyclically in (hole, j].
        const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays)
            continue;
        hash->table[hole] = hash->table[j];
        hash->table[j] = MPI_HASH_ENTRY{0, 0, nullptr, nullptr};
        hole = j;
    }
}

int32_t truncToInt(double value)
{
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (!(value < 2147483648.0))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" {

MPI_HASH_STRUCT* mpiHashCreate(uint32_t n)
{
    const uint32_t size = primeAbove(2 * static_cast<uint64_t>(n));
    if (size == 0)
        return nullptr;
    auto* hash = static_cast<MPI_HASH_STRUCT*>(std::calloc(1, sizeof(MPI_HASH_STRUCT)));
    if (hash == nullptr)
        return nullptr;
    hash->table = static_cast<MPI_HASH_ENTRY*>(std::calloc(size, sizeof(MPI_HASH_ENTRY)));
    if (hash->table == nullptr) {
        std::free(hash);
        return nullptr;
    }
    hash->size = size;
    return hash;
}

int mpiHashSetAutoDelete(MPI_HASH_STRUCT* hash, uint32_t flag)
{
    if (hash == nullptr)
        return -1;
    hash->autoDelete = flag;
    return 0;
}

int mpiHashInsertAscii(MPI_HASH_STRUCT* hash, const char* text, void* data)
{
    if (text == nullptr)
        return -1;
    return insertEntry(hash, 0, text, data);
}

void* mpiHashSearchAscii(MPI_HASH_STRUCT* hash, const char* text)
{
    const int64_t slot = findText(hash, text);
    return slot < 0 ? nullptr : hash->table[slot].data;
}

int mpiHashDeleteAscii(MPI_HASH_STRUCT* hash, const char* text)
{
    const int64_t slot = findText(hash, text);
    if (slot < 0)
        return -1;
    deleteSlot(hash, static_cast<uint32_t>(slot));
    return 0;
}

int mpiHashInsert(MPI_HASH_STRUCT* hash, uint32_t key, void* data)
{
    return insertEntry(hash, key, nullptr, data);
}

void* mpiHashSearch(MPI_HASH_STRUCT* hash, uint32_t key)
{
    const int64_t slot = findKey(hash, key);
    return slot < 0 ? nullptr : hash->table[slot].data;
}

int mpiHashDelete(MPI_HASH_STRUCT* hash, uint32_t key)
{
    const int64_t slot = findKey(hash, key);
    // Key 0 can match an empty slot: nothing to delete there.
    if (slot < 0 || hash->table[slot].data == nullptr)
        return -1;
    deleteSlot(hash, static_cast<uint32_t>(slot));
    return 0;
}

int mpiHashClear(MPI_HASH_STRUCT* hash)
{
    if (hash == nullptr)
        return -1;
    for (uint32_t i = 0; i < hash->size; ++i)
        emptySlot(hash, hash->table[i]);
    hash->count = 0;
    return 0;
}

int mpiHashRemove(MPI_HASH_STRUCT* hash)
{
    if (hash == nullptr)
        return -1;
    mpiHashClear(hash);
    std::free(hash->table);
    std::free(hash);
    return 0;
}

uint32_t mpiHashCalcKey(double a, double b)
{
    const int64_t key = (static_cast<int64_t>(truncToInt(a)) + 90) * 1000 + truncToInt(b) + 180;
    return static_cast<uint32_t>(key);
}

uint32_t mpiHashCalcAsciiKey(void)
{
    return 0;
}

} // extern "C"
