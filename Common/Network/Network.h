#pragma once
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace ZOLT {
namespace Network {

// Static helpers: the host's IPv4 interfaces, dotted addresses, name look-up
// and the download of one file over plain HTTP. Addresses are IPv4 in host
// byte order. Every function may be called from any thread.
class Network
{
public:
    struct Adapter
    {
        std::string name;            // interface name, e.g. eth0
        unsigned int address = 0;
        unsigned int broadcast = 0;  // 0x7FFFFFFF when the interface has none (reads 0.0.0.0)
        unsigned int netmask = 0;
    };

    // How long one download may take in all, connect included.
    static constexpr unsigned int kHttpTimeoutMs = 30000;
    // The most body bytes one download stores.
    static constexpr unsigned long long kMaxDownloadBytes = 256ULL << 20;
    static constexpr const char* kUserAgent = "ZOLT::Network.1.0";

    Network() {}
    ~Network() {}

    // Every IPv4 entry of the kernel's interface list, loopback and aliases
    // included, in the kernel's order.
    static std::list<Adapter> getNetworkAdapters();

    // "%d.%d.%d.%d", the most significant byte first.
    static std::string getAddressString(unsigned long address);

    // The last IPv4 address that the resolver gives for a name; 0 (after
    // printing "getaddrinfo: <reason>" on standard error) when none.
    static unsigned long getAddressFromName(const std::string& name);

    // Downloads an http URL's body into path, creating the missing folders
    // before it. True only for a complete, non-empty body of a 200 reply;
    // it is written under a temporary name beside path and renamed over
    // path at the end, so a failure leaves path as it was. The port is 80
    // unless the URL names one. Host names once resolved are remembered for
    // the life of the process. `userAgent` names the program to the server
    // (public servers ask for it).
    static bool getFileHttp(const std::string& url, const std::string& path, unsigned int timeoutMs = kHttpTimeoutMs,
                            const std::string& userAgent = kUserAgent);

private:
    static unsigned long lookUpHost(const std::string& host);

    static std::map<std::string, unsigned long> mHosts;
    static std::mutex mHostsMutex;
};

} // namespace Network
} // namespace ZOLT
