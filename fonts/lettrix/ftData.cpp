/*
 * Builds and edits trees of FT_DATA_STRUCT nodes. Each node links to its siblings through prev and
 * next and to its children through first and last. Creation gives a node a zero-filled payload
 * sized by its kind. Deletion frees the children depth-first before the node itself. The linking
 * helpers keep the parent's first and last in step with the sibling links and expect the inserted
 * node to be unlinked.
 */
#include "ftData.h"
#include "ftFontNew.h"
#include "ftLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Returns -1 for an unknown kind, which ftDataCreate then leaves without a payload.
int payloadSize(int kind)
{
    switch (kind) {
    case FT_DATA_PATH:
        return FT_PATH_SIZE;
    case FT_DATA_FAMILY:
        return int(sizeof(FNT_FAMILY_STRUCT));
    case FT_DATA_FACE:
        return int(sizeof(FNT_FACE_STRUCT));
    case FT_DATA_FONT:
        return int(sizeof(FNT_CACHED_FONT_STRUCT));
    default:
        return -1;
    }
}

// Links an unlinked node between prev and next (either may be null) below parent.
void linkBetween(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* prev, FT_DATA_STRUCT* next, FT_DATA_STRUCT* node)
{
    node->parent = parent;
    node->prev = prev;
    node->next = next;
    // A null prev makes the node the first child, and a null next makes it the last.
    if (prev)
        prev->next = node;
    else
        parent->first = node;
    if (next)
        next->prev = node;
    else
        parent->last = node;
}

void unlink(FT_DATA_STRUCT* node)
{
    FT_DATA_STRUCT* parent = node->parent;
    // The parent's first or last moves only when it points at this node. A node with all links
    // null leaves every other node untouched.
    if (node->prev)
        node->prev->next = node->next;
    else if (parent && parent->first == node)
        parent->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else if (parent && parent->last == node)
        parent->last = node->prev;
    node->prev = node->next = node->parent = nullptr;
}

} // namespace

FT_DATA_STRUCT* ftDataCreate(int kind)
{
    FT_DATA_STRUCT* node = static_cast<FT_DATA_STRUCT*>(std::calloc(1, sizeof(FT_DATA_STRUCT)));
    if (!node) {
        std::fputs("sdCreateData: out of memory\n", stderr);
        return nullptr;
    }
    node->kind = kind;
    const int size = payloadSize(kind);
    // An unknown kind still returns a node, with no payload and a payloadLength of 0.
    if (size < 0) {
        std::printf("ftCreateData: Error unknown data type %d\n", kind);
        return node;
    }
    node->payload = std::calloc(1, size_t(size));
    // When the payload cannot be allocated, the node is freed as well, so the caller gets null and
    // no partial node.
    if (!node->payload) {
        std::fputs("sdCreateData: out of memory\n", stderr);
        std::free(node);
        return nullptr;
    }
    node->payloadLength = size;
    return node;
}

int ftDataDel(FT_DATA_STRUCT* node)
{
    if (!node)
        return 0;
    // Each recursive call unlinks that child, which moves node->first on, so the loop ends once no
    // children are left.
    while (node->first)
        ftDataDel(node->first);
    // Unlinking before freeing keeps the parent and siblings from pointing at freed memory.
    unlink(node);
    std::free(node->payload);
    std::free(node);
    return 0;
}

int ftDataAppend(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* node)
{
    if (!parent || !node)
        return -1;
    linkBetween(parent, parent->last, nullptr, node);
    return 0;
}

int ftDataPush(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* node)
{
    if (!parent || !node)
        return -1;
    linkBetween(parent, nullptr, parent->first, node);
    return 0;
}

namespace {

// Links node beside sibling (the first child when sibling is null).
int insertBeside(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* sibling, FT_DATA_STRUCT* node, bool after)
{
    if (!parent || !node)
        return -1;
    // Example: ftDataInsertAfter(p, null, n) on children A, B gives A, n, B. On a parent with no
    // children, n becomes the only child.
    if (!sibling)
        sibling = parent->first;
    if (!sibling)
        linkBetween(parent, nullptr, nullptr, node);
    else if (after)
        linkBetween(parent, sibling, sibling->next, node);
    else
        linkBetween(parent, sibling->prev, sibling, node);
    return 0;
}

} // namespace

int ftDataInsertBefore(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* sibling, FT_DATA_STRUCT* node)
{
    return insertBeside(parent, sibling, node, false);
}

int ftDataInsertAfter(FT_DATA_STRUCT* parent, FT_DATA_STRUCT* sibling, FT_DATA_STRUCT* node)
{
    return insertBeside(parent, sibling, node, true);
}

int ftDataSwap(FT_DATA_STRUCT* a, FT_DATA_STRUCT* b)
{
    if (!a || !b)
        return -1;
    // Only a pair linked in the order a, b is exchanged. Any other pair returns 0 unchanged.
    if (a->next != b)
        return 0;
    FT_DATA_STRUCT* parent = a->parent;
    // Example: X, a, b, Y becomes X, b, a, Y. The parent's first or last is updated when a was
    // first or b was last.
    FT_DATA_STRUCT* before = a->prev;
    FT_DATA_STRUCT* after = b->next;
    b->prev = before;
    b->next = a;
    a->prev = b;
    a->next = after;
    if (before)
        before->next = b;
    else if (parent)
        parent->first = b;
    if (after)
        after->prev = a;
    else if (parent)
        parent->last = a;
    return 0;
}

FT_DATA_STRUCT* ftDataCopy(const FT_DATA_STRUCT* node)
{
    if (!node)
        return nullptr;
    FT_DATA_STRUCT* copy = static_cast<FT_DATA_STRUCT*>(std::calloc(1, sizeof(FT_DATA_STRUCT)));
    if (!copy) {
        std::fputs("sdCreateData: out of memory\n", stderr);
        return nullptr;
    }
    // The copy starts unlinked, with no parent or siblings.
    copy->kind = node->kind;
    copy->flags = node->flags;
    if (node->payload && node->payloadLength > 0) {
        copy->payload = std::malloc(size_t(node->payloadLength));
        if (!copy->payload) {
            std::fputs("sdCreateData: out of memory\n", stderr);
            std::free(copy);
            return nullptr;
        }
        std::memcpy(copy->payload, node->payload, size_t(node->payloadLength));
        copy->payloadLength = node->payloadLength;
    }
    // Children are copied recursively and appended in their order. If any child copy fails, the
    // partial copy is deleted with the children copied so far.
    for (const FT_DATA_STRUCT* child = node->first; child; child = child->next) {
        FT_DATA_STRUCT* childCopy = ftDataCopy(child);
        if (!childCopy) {
            ftDataDel(copy);
            return nullptr;
        }
        ftDataAppend(copy, childCopy);
    }
    return copy;
}
