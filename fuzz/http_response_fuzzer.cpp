// The download's reply reader and URL check on arbitrary bytes. The reply
// arrives in pieces whose sizes come from the first byte; the body handed
// out never exceeds the limit and matches the count the reader reports. The
// first line is also tried as a URL: an accepted one never carries a control
// character or space into the request.
#include "Network/HttpResponse.h"
#include "Network/HttpUrl.h"

#include <cstddef>
#include <cstdint>
#include <string>

using ZOLT::Network::HttpResponse;
using ZOLT::Network::HttpUrl;

namespace {

bool clean(const std::string& text)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    const std::string firstLine(text, std::string(text, length).find('\n') == std::string::npos
                                          ? length
                                          : std::string(text, length).find('\n'));
    HttpUrl url;
    if (ZOLT::Network::parseHttpUrl(firstLine, url)) {
        if (!clean(url.target) || !clean(url.hostHeader) || url.host.empty() || url.port < 1 || url.port > 65535)
            __builtin_trap();
    }

    constexpr std::uint64_t kLimit = 1 << 16;
    std::uint64_t seen = 0;
    HttpResponse response(
        [&seen](const char*, std::size_t n) {
            seen += n;
            return true;
        },
        kLimit);
    std::uint32_t seed = data[0] | 1u;
    for (std::size_t at = 0; at < length && !response.failed();) {
        seed = seed * 1103515245u + 12345u;
        std::size_t piece = 1 + (seed >> 16) % 300;
        if (piece > length - at)
            piece = length - at;
        response.feed(text + at, piece);
        at += piece;
    }
    response.finish();
    if (seen > kLimit || seen != response.bodyBytes() || (response.complete() && response.failed()))
        __builtin_trap();
    return 0;
}
