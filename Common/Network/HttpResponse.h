#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ZOLT {
namespace Network {

// Reads the reply to a download request as it arrives, in pieces of any
// size, and hands the body to a sink. Only a 200 reply is taken. The body
// ends where its framing says: Content-Length, chunked transfer coding
// (decoded), or else the connection's close. Any other reply, another
// transfer coding, a head or body beyond the limits, or a sink that fails is
// refused.
class HttpResponse
{
public:
    // False from the sink refuses the reply.
    using BodySink = std::function<bool(const char* data, std::size_t size)>;

    static constexpr std::size_t kMaxHeadBytes = 65536;
    static constexpr std::size_t kMaxLineBytes = 4096;

    HttpResponse(BodySink sink, std::uint64_t maxBodyBytes);

    // Takes the next bytes; false once the reply is refused (see error()).
    // Bytes after a complete reply are ignored.
    bool feed(const char* data, std::size_t size);
    // The peer closed the connection: true when the reply is complete.
    bool finish();

    bool complete() const { return m_state == State::Done; }
    bool failed() const { return m_state == State::Failed; }
    int status() const { return m_status; }
    std::uint64_t bodyBytes() const { return m_bodyBytes; }
    const std::string& error() const { return m_error; }

private:
    enum class State
    {
        Head,
        LengthBody,
        CloseBody,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done,
        Failed,
    };

    bool fail(const std::string& why);
    bool parseHead();
    bool deliver(const char* data, std::size_t size);
    // Delivers up to the m_remaining bytes of a counted body or chunk, and
    // moves on to next when they are all there.
    bool deliverCounted(const char*& data, std::size_t& size, State next);
    // Collects one CR LF line into m_line; true once it is whole.
    bool takeLine(const char*& data, std::size_t& size, bool& whole);
    bool chunkSizeLine();

    BodySink m_sink;
    std::uint64_t m_maxBody;
    State m_state = State::Head;
    std::string m_head;
    std::string m_line;
    bool m_lineDone = false;
    std::size_t m_trailerBytes = 0;
    int m_status = 0;
    std::uint64_t m_remaining = 0;
    std::uint64_t m_bodyBytes = 0;
    std::string m_error;
};

} // namespace Network
} // namespace ZOLT
