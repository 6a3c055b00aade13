#pragma once
#include <deque>
#include <memory>

namespace ZOLT {
namespace Network {

// Byte blocks waiting for a stream socket to take them, oldest first. The
// front block may have started to go out; the peer then needs its rest
// before anything else, so a full queue drops the oldest block that has not
// started, never a started one.
class SendQueue
{
public:
    static constexpr unsigned int kMaxBlocks = 200;

    SendQueue() = default;
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // Appends a copy of first followed by second, without their first skip
    // bytes; a block with skipped bytes counts as started. False when there
    // was nothing to copy or no memory for it (then nothing is counted).
    bool push(const void* first, unsigned int firstSize, const void* second = nullptr,
              unsigned int secondSize = 0, unsigned int skip = 0);

    bool empty() const { return m_blocks.empty(); }
    unsigned int size() const { return static_cast<unsigned int>(m_blocks.size()); }

    // Blocks dropped since the last push that found room.
    unsigned int dropped() const { return m_dropped; }

    // The unsent bytes of the front block.
    const unsigned char* frontData() const;
    unsigned int frontSize() const;

    // count bytes of the front block went out; a finished block is freed.
    void consume(unsigned int count);

    // Drops a front block that has started: a new peer cannot use its rest.
    void dropStartedFront();

    void clear();

private:
    struct Block
    {
        std::unique_ptr<unsigned char[]> bytes;
        unsigned int size = 0;
        unsigned int sent = 0;
        bool started = false;
    };

    std::deque<Block> m_blocks;
    unsigned int m_dropped = 0;
};

} // namespace Network
} // namespace ZOLT
