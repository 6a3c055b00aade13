#pragma once
#include <string>

namespace ZOLT {
namespace Network {

// What a download needs of a URL.
struct HttpUrl
{
    std::string host;        // name or dotted address to connect to
    int port = 80;           // from the URL when it names one
    std::string hostHeader;  // the Host field: host, or host:port as written
    std::string target;      // the request target
};

// Splits "http://host[:port]/path" (the scheme may be left out). Refused:
// other schemes (an https URL is never fetched in plain text), user
// information, a bad port or host, and control characters or spaces
// anywhere, which could start a field or a request of their own. A URL
// without a path is sent whole as the request target.
bool parseHttpUrl(const std::string& url, HttpUrl& out);

} // namespace Network
} // namespace ZOLT
