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

unsigned char* PackageReader::space()
{
    compact();
    return m_buffer.get() + m_end;
}

unsigned int PackageReader::spaceSize() const
{
    return kReceiveLimit - held();
}

void PackageReader::commit(unsigned int count)
{
    // Callers read at most spaceSize() bytes into space().
    if (count > spaceSize())
        count = spaceSize();
    compact();
    m_end += count;
}

void PackageReader::clear()
{
    m_begin = m_end = 0;
}

// Delivered packages only advance m_begin; the rest moves to the front only
// before the next read, so a burst of small packages costs one move, not one
// per package.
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
