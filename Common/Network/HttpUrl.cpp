/*
 * Checks a download URL and splits it into the host to connect to, the port, the Host field and
 * the request target, writing out only when every check passes.
 */
#include "Network/HttpUrl.h"

#include <algorithm>
#include <cctype>

namespace ZOLT {
namespace Network {

namespace {

bool isHostCharacter(unsigned char c)
{
    return std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_';
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

bool parseHttpUrl(const std::string& url, HttpUrl& out)
{
    if (url.empty())
        return false;
    // Any byte at or below space, and DEL, refuses the URL before it is split.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;

    // The authority starts after "scheme://", after a leading "//", or at
    // the start when the URL names no scheme.
    std::string::size_type start = 0;
    const std::string::size_type slash = url.find('/');
    const std::string::size_type colon = url.find(':');
    if (url.compare(0, 2, "//") == 0) {
        start = 2;
    } else if (colon != std::string::npos && (slash == std::string::npos || colon < slash) &&
               url.compare(colon, 3, "://") == 0) {
        if (!equalsIgnoringCase(url.substr(0, colon), "http"))
            return false;
        start = colon + 3;
    }

    const std::string::size_type pathStart = url.find('/', start);
    const std::string authority = url.substr(start, pathStart == std::string::npos ? std::string::npos : pathStart - start);
    // An '@' anywhere in the authority means user information and refuses the URL.
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;

    HttpUrl parsed;
    const std::string::size_type portColon = authority.find(':');
    parsed.host = authority.substr(0, portColon);
    if (parsed.host.empty() || !std::all_of(parsed.host.begin(), parsed.host.end(), isHostCharacter))
        return false;
    if (portColon != std::string::npos) {
        const std::string digits = authority.substr(portColon + 1);
        // At most five digits keeps std::stoi from overflowing; the range check then refuses 0 and
        // values such as 99999.
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return false;
        parsed.port = std::stoi(digits);
        if (parsed.port < 1 || parsed.port > 65535)
            return false;
    }
    // The Host field keeps the authority as written, port included, e.g. "host:8080".
    parsed.hostHeader = authority;
    parsed.target = pathStart == std::string::npos ? url : url.substr(pathStart);
    out = parsed;
    return true;
}

} // namespace Network
} // namespace ZOLT
