#pragma once
#include "Network/MsgHeader.h"

#include <memory>

namespace ZOLT {
namespace Network {

// Cuts packages out of the bytes of one stream. Bytes from the peer are
// appended through space()/commit(); next() hands out at most one whole
// package per call. A header that cannot start a valid package (another
// version, a length no buffer can take) ends the stream: the bytes held are
// dropped, since nothing after them can be framed with certainty.
class PackageReader
{
public:
    enum class Status
    {
        Incomplete,         // no whole package held yet
        Delivered,          // one package copied out
        WrongVersion,       // refused: see refused()
        TooLarge,           // refused: longer than kMaxPackagePayload
        TooLargeForCaller,  // refused: longer than the caller's buffer
    };

    PackageReader();
    // A copy holds the same unread bytes.
    PackageReader(const PackageReader& other);
    PackageReader& operator=(const PackageReader& other);

    // Where the next bytes from the peer go, and in room how many fit
    // (never more than the receive limit in all, never none while a package
    // is incomplete); then how many of them arrived.
    unsigned char* space(unsigned int& room);
    void commit(unsigned int count);

    // Bytes held that no package has taken yet.
    unsigned int held() const { return m_end - m_begin; }
    void clear();

    // Delivers the package at the front: the payload into data (capacity
    // bytes), userWord, version, code, length and userValue into header;
    // header.reserved is left as it was.
    Status next(void* data, unsigned int capacity, MsgHeader& header);

    // The header that the last refusal was about.
    const MsgHeader& refused() const { return m_refused; }

private:
    void compact();

    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned int m_begin = 0;
    unsigned int m_end = 0;
    MsgHeader m_refused;
};

} // namespace Network
} // namespace ZOLT
