#pragma once
#include <cstdint>

namespace ZOLT {
namespace Network {

// The header in front of every package on a SocketTcp stream. It travels as
// its 24 bytes in memory: every field in the host's byte order.
struct MsgHeader
{
    std::uint32_t userWord = 0;   // chosen by the sender, delivered
    std::uint16_t version = 0;    // must be kPackageVersion
    std::uint16_t reserved = 0;   // sent as held, never delivered
    std::uint32_t code = 0;       // chosen by the sender, readPackage's result
    std::uint32_t length = 0;     // payload bytes following the header
    std::uint64_t userValue = 0;  // chosen by the sender, delivered
};
static_assert(sizeof(MsgHeader) == 24, "the package header is 24 bytes on the wire");

constexpr std::uint16_t kPackageVersion = 0x1203;
constexpr unsigned int kPackageHeaderSize = sizeof(MsgHeader);

// A receiver holds at most this many bytes of one package, header included,
// so no payload may be longer than kMaxPackagePayload on either side.
constexpr unsigned int kPackageBufferSize = 1048576;
constexpr unsigned int kReceiveLimit = kPackageBufferSize - 1;
constexpr unsigned int kMaxPackagePayload = kReceiveLimit - kPackageHeaderSize;

// Results of SocketTcp::readPackage and writePackage besides a delivered
// package's code (readPackage) and 0 (writePackage: sent or queued).
enum PackageResult : int
{
    kPackageNone = -1,        // read: no whole package yet; write: refused (too long, no memory)
    kPackageClosed = -2,      // not connected, or the connection has just ended
    kPackageSendFailed = -3,  // write: the send failed and the package is lost
};

} // namespace Network
} // namespace ZOLT
