#pragma once
// A prime-sized open-addressing hash table with linear probing, keyed by
// text or by an unsigned 32-bit integer (use one kind per table). It holds
// the caller's pointers; NULL marks an empty slot, so NULL cannot be stored.
// The load stays at or below two thirds: an insert that would pass it first
// grows the table to the smallest prime above twice the new count.
//
// A table belongs to one thread at a time; creating tables is thread-safe.
#include <stdint.h>

extern "C" {

typedef struct MPI_HASH_ENTRY {
    uint32_t key;   // read-only: the integer key; 0 in empty slots and text entries
    uint32_t check; // private: a second hash of the text key, compared before the texts
    char* keyText;  // read-only: the table's copy of the text key; NULL otherwise
    void* data;     // read-only: the caller's pointer; NULL in an empty slot
} MPI_HASH_ENTRY;

typedef struct MPI_HASH_STRUCT {
    uint32_t size;        // read-only: number of slots, a prime
    uint32_t count;       // read-only: entries held
    uint32_t autoDelete;  // set with mpiHashSetAutoDelete: deleting frees the data with free()
    MPI_HASH_ENTRY* table; // read-only: the `size` slots, for walking every entry
} MPI_HASH_STRUCT;

// A table for about n entries (size: the smallest prime above 2n); NULL when
// 2n is 999,983 or more (the largest listed prime) or memory runs out.
MPI_HASH_STRUCT* mpiHashCreate(uint32_t n);
// Returns 0, or -1 for NULL.
int mpiHashSetAutoDelete(MPI_HASH_STRUCT* hash, uint32_t flag);

// Inserts data under a copy of the text; a text inserted twice is held twice
// and searches find the earlier one. Returns 0, or -1 for NULL arguments, a
// failed allocation or a table without an empty slot (one that could not grow).
int mpiHashInsertAscii(MPI_HASH_STRUCT* hash, const char* text, void* data);
// The data of the entry with that text, or NULL.
void* mpiHashSearchAscii(MPI_HASH_STRUCT* hash, const char* text);
// Returns 0, or -1 when no entry has that text.
int mpiHashDeleteAscii(MPI_HASH_STRUCT* hash, const char* text);

// The same for integer keys. A search for key 0 can meet an empty slot
// (whose key is 0) first and then gives NULL.
int mpiHashInsert(MPI_HASH_STRUCT* hash, uint32_t key, void* data);
void* mpiHashSearch(MPI_HASH_STRUCT* hash, uint32_t key);
int mpiHashDelete(MPI_HASH_STRUCT* hash, uint32_t key);

// Empties every slot (freeing the data when autoDelete is set); returns 0.
int mpiHashClear(MPI_HASH_STRUCT* hash);
// Clears and frees the table; returns 0, or -1 for NULL.
int mpiHashRemove(MPI_HASH_STRUCT* hash);

// The key of the one-degree cell of latitude a and longitude b:
// (trunc(a) + 90) * 1000 + trunc(b) + 180.
uint32_t mpiHashCalcKey(double a, double b);
// Returns 0.
uint32_t mpiHashCalcAsciiKey(void);

} // extern "C"
