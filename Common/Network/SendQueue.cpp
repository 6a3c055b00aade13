/*
 * Keeps outgoing bytes as a deque of separately allocated blocks. push copies one or two pieces
 * into a new block at the back. frontData, frontSize and consume let a sender drain the front
 * block piece by piece, and dropStartedFront or clear discard blocks. A block's started flag is
 * set by a skip at push or by the first consume, and the overflow rule in push never picks a
 * started block.
 */
#include "Network/SendQueue.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ZOLT {
namespace Network {

bool SendQueue::push(const void* first, unsigned int firstSize, const void* second, unsigned int secondSize,
                     unsigned int skip)
{
    // Summed in 64 bits so two sizes near the unsigned limit cannot wrap; skip equal to total
    // leaves nothing to copy, e.g. sizes 4 and 6 with skip 10.
    const unsigned long long total = static_cast<unsigned long long>(firstSize) + secondSize;
    if (skip >= total)
        return false;

    Block block;
    block.size = static_cast<unsigned int>(total - skip);
    block.started = skip > 0;
    block.bytes.reset(new (std::nothrow) unsigned char[block.size]);
    if (!block.bytes)
        return false;

    unsigned char* out = block.bytes.get();
    // The skip eats into first before second: sizes 4 and 6 with skip 5 copy nothing of first and
    // the last 5 bytes of second.
    if (skip < firstSize) {
        std::memcpy(out, static_cast<const unsigned char*>(first) + skip, firstSize - skip);
        out += firstSize - skip;
        skip = 0;
    } else {
        skip -= firstSize;
    }
    if (secondSize > skip)
        std::memcpy(out, static_cast<const unsigned char*>(second) + skip, secondSize - skip);

    m_blocks.push_back(std::move(block));
    // When there is room, the drop count restarts, so dropped() counts only the current run of
    // overflows.
    if (m_blocks.size() <= kMaxBlocks) {
        m_dropped = 0;
        return true;
    }
    // Over the limit, the first unstarted block from the front goes; that is the block just pushed
    // only when every block before it has started.
    const auto oldest = std::find_if(m_blocks.begin(), m_blocks.end(), [](const Block& b) { return !b.started; });
    m_blocks.erase(oldest);
    ++m_dropped;
    return true;
}

const unsigned char* SendQueue::frontData() const
{
    return m_blocks.empty() ? nullptr : m_blocks.front().bytes.get() + m_blocks.front().sent;
}

unsigned int SendQueue::frontSize() const
{
    return m_blocks.empty() ? 0 : m_blocks.front().size - m_blocks.front().sent;
}

void SendQueue::consume(unsigned int count)
{
    if (m_blocks.empty() || count == 0)
        return;
    Block& front = m_blocks.front();
    // The min keeps sent from passing size when count exceeds the unsent bytes.
    front.sent += std::min(count, front.size - front.sent);
    front.started = true;
    if (front.sent == front.size)
        m_blocks.pop_front();
}

void SendQueue::dropStartedFront()
{
    if (!m_blocks.empty() && m_blocks.front().started)
        m_blocks.pop_front();
}

void SendQueue::clear()
{
    m_blocks.clear();
}

} // namespace Network
} // namespace ZOLT
