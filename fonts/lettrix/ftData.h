#pragma once
// The node of every tree of the font library: the directory list, the family
// catalogue (family > style > size) and the font cache. A node owns its
// payload (zero-filled, sized by its kind) and its children.

enum { FT_DATA_PATH = 1, FT_DATA_FAMILY = 2, FT_DATA_FACE = 3, FT_DATA_FONT = 4 };

// Bytes of a path node's payload: a NUL-terminated directory path.
enum { FT_PATH_SIZE = 512 };

struct FT_DATA_STRUCT {
    int kind;
    int flags;
    FT_DATA_STRUCT* next;
    FT_DATA_STRUCT* prev;
    FT_DATA_STRUCT* parent;
    FT_DATA_STRUCT* first;
    FT_DATA_STRUCT* last;
    void* payload;
    int payloadLength;
};

// A new unlinked node with its zeroed payload (none for an unknown kind), or
// null when memory runs out.
FT_DATA_STRUCT* ftDataCreate(int kind);
// Deletes the node with its descendants and unlinks it; 0, also for null.
int ftDataDel(FT_DATA_STRUCT* node);
// Linking an unlinked node; -1 when parent or node is null, else 0.
int ftDataAppend(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* node);
int ftDataPush(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* node);
// Before `sibling`, or before the first child when sibling is null.
int ftDataInsertBefore(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* sibling, FT_DATA_STRUCT* node);
// After `sibling`, or after the first child when sibling is null.
int ftDataInsertAfter(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* sibling, FT_DATA_STRUCT* node);
// Exchanges a and b when b directly follows a; otherwise nothing.
int ftDataSwap(FT_DATA_STRUCT* a, FT_DATA_STRUCT* b);
// Deep copy, unlinked; null for null or when memory runs out.
FT_DATA_STRUCT* ftDataCopy(const FT_DATA_STRUCT* node);
