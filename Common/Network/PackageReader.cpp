#include "Network/PackageReader.h"

#include <cstring>

namespace ZOLT {
namespace Network {

PackageReader::PackageReader()
    : m_buffer(new unsigned char[kPackageBufferSize])
{
}

PackageReader::PackageReader(const PackageReader& other)
    : m_buffer(new unsigned char[kPackageBufferSize])
    , m_end(other.held())
    , m_refused(other.m_refused)
{
    std::memcpy(m_buffer.get(), other.m_buffer.get() + other.m_begin, m_end);
}

PackageReader& PackageReader::operator=(const PackageReader& other)
{
    if (this != &other) {
        std::memcpy(m_buffer.get(), other.m_buffer.get() + other.m_begin, other.held());
        m_begin = 0;
        m_end = other.held();
        m_refused = other.m_refused;
    }
    return *this;
}

// Reads go on at the tail; the bytes held move to the front only when the
// tail runs short, so moving costs a pass over about one partial package per
// megabyte read, not one per read. With nothing moved the room can only
// be gone when the buffer holds a whole package.
unsigned char* PackageReader::space(unsigned int& room)
{
    constexpr unsigned int kShortTail = 65536;
    if (m_begin > 0 && kReceiveLimit - m_end < kShortTail)
        compact();
    room = kReceiveLimit - m_end;
    return m_buffer.get() + m_end;
}

void PackageReader::commit(unsigned int count)
{
    m_end += count < kReceiveLimit - m_end ? count : kReceiveLimit - m_end;
}

void PackageReader::clear()
{
    m_begin = m_end = 0;
}

void PackageReader::compact()
{
    if (m_begin == 0)
        return;
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, held());
    m_end -= m_begin;
    m_begin = 0;
}

PackageReader::Status PackageReader::next(void* data, unsigned int capacity, MsgHeader& header)
{
    if (held() < kPackageHeaderSize)
        return Status::Incomplete;

    MsgHeader front;
    std::memcpy(&front, m_buffer.get() + m_begin, kPackageHeaderSize);
    Status refusal = Status::Delivered;
    if (front.version != kPackageVersion)
        refusal = Status::WrongVersion;
    else if (front.length > kMaxPackagePayload)
        refusal = Status::TooLarge;
    else if (front.length > capacity)
        refusal = Status::TooLargeForCaller;
    if (refusal != Status::Delivered) {
        m_refused = front;
        clear();
        return refusal;
    }

    // held() >= 24 here, so the subtraction cannot wrap.
    if (held() - kPackageHeaderSize < front.length)
        return Status::Incomplete;

    if (front.length > 0)
        std::memcpy(data, m_buffer.get() + m_begin + kPackageHeaderSize, front.length);
    header.userWord = front.userWord;
    header.version = front.version;
    header.code = front.code;
    header.length = front.length;
    header.userValue = front.userValue;
    m_begin += kPackageHeaderSize + front.length;
    if (m_begin == m_end)
        m_begin = m_end = 0;
    return Status::Delivered;
}

} // namespace Network
} // namespace ZOLT
