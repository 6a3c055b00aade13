#pragma once
#include <atomic>
#include <utility>

// Reference-counted pointer to a message (or any object with a virtual
// destructor). All pointers copied from one share a block holding the count
// and the object; the last one released deletes both. The count is atomic:
// producers and consumers on different threads may copy and release copies
// of one pointer, although the object itself is used by one thread at a time.
template <typename T>
class SmartPtr {
public:
    // A pointer without a block: copying and releasing it touch no count.
    SmartPtr() = default;

    // Takes ownership of `object` (may be null: the block is then freed alone).
    explicit SmartPtr(T* object) : mBlock(new Block{{1}, object}) {}

    SmartPtr(const SmartPtr& other) : mBlock(other.mBlock) { retain(); }
    SmartPtr(SmartPtr&& other) noexcept : mBlock(other.mBlock) { other.mBlock = nullptr; }

    SmartPtr& operator=(const SmartPtr& other)
    {
        if (mBlock != other.mBlock) {
            Block* previous = mBlock;
            mBlock = other.mBlock;
            retain();
            release(previous);
        }
        return *this;
    }

    SmartPtr& operator=(SmartPtr&& other) noexcept
    {
        if (this != &other) {
            Block* previous = mBlock;
            mBlock = other.mBlock;
            other.mBlock = nullptr;
            release(previous);
        }
        return *this;
    }

    ~SmartPtr() { release(mBlock); }

    T* get() const { return mBlock ? mBlock->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Number of pointers sharing the block; 0 without a block.
    int count() const { return mBlock ? mBlock->count.load() : 0; }

    // Drops this pointer's reference; it has no block afterwards.
    void reset() { release(std::exchange(mBlock, nullptr)); }

private:
    struct Block {
        std::atomic<int> count;
        T* object;
    };

    void retain()
    {
        if (mBlock)
            mBlock->count.fetch_add(1, std::memory_order_relaxed);
    }

    static void release(Block* block)
    {
        if (!block)
            return;
        // The thread that takes the count to zero must see every write made
        // through the other references before it deletes the object.
        if (block->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
            delete block->object;
            delete block;
        }
    }

    Block* mBlock = nullptr;
};
