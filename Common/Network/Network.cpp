/*
 * Implements the static helpers on top of the interface and look-up wrappers. It also keeps a
 * process-wide cache from host name to address, guarded by mHostsMutex and filled by lookUpHost.
 * Adapters are gathered with one datagram socket that serves every ioctl query.
 */
#include "Network/Network.h"

#include "Network/Interfaces.h"
#include "Network/SocketSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace ZOLT {
namespace Network {

std::map<std::string, unsigned long> Network::mHosts;
std::mutex Network::mHostsMutex;

std::list<Network::Adapter> Network::getNetworkAdapters()
{
    std::list<Adapter> adapters;
    Descriptor sd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sd.valid()) {
        std::perror("Opening send socket");
        return adapters;
    }
    for (const std::string& name : ipv4InterfaceNames(sd.get())) {
        unsigned long address = 0, broadcast = 0, netmask = 0;
        // A refused address or netmask query leaves that field at 0.
        interfaceAddress(sd.get(), name, SIOCGIFADDR, address);
        // A refused query leaves 0: "no broadcast address" stays told apart
        // from the 0.0.0.0 that an interface without broadcast reports.
        if (interfaceAddress(sd.get(), name, SIOCGIFBRDADDR, broadcast) && broadcast == 0)
            broadcast = 0x7FFFFFFF;
        interfaceAddress(sd.get(), name, SIOCGIFNETMASK, netmask);
        Adapter adapter;
        adapter.name = name;
        // IPv4 addresses fit in 32 bits, so narrowing to unsigned int loses nothing.
        adapter.address = static_cast<unsigned int>(address);
        adapter.broadcast = static_cast<unsigned int>(broadcast);
        adapter.netmask = static_cast<unsigned int>(netmask);
        adapters.push_back(adapter);
    }
    return adapters;
}

std::string Network::getAddressString(unsigned long address)
{
    return dottedAddress(address);
}

unsigned long Network::getAddressFromName(const std::string& name)
{
    addrinfo* results = nullptr;
    // With no hints, results of every family come back; the loop reads only IPv4 entries holding a
    // full sockaddr_in, each overwriting the last.
    const int error = getaddrinfo(name.c_str(), nullptr, nullptr, &results);
    if (error != 0) {
        std::fprintf(stderr, "getaddrinfo: %s\n", gai_strerror(error));
        return 0;
    }
    unsigned long address = 0;
    for (const addrinfo* r = results; r != nullptr; r = r->ai_next) {
        if (r->ai_family != AF_INET || r->ai_addr == nullptr || r->ai_addrlen < sizeof(sockaddr_in))
            continue;
        sockaddr_in in;
        std::memcpy(&in, r->ai_addr, sizeof(in));
        address = ntohl(in.sin_addr.s_addr);
    }
    freeaddrinfo(results);
    return address;
}

unsigned long Network::lookUpHost(const std::string& host)
{
    {
        std::lock_guard<std::mutex> lock(mHostsMutex);
        const auto known = mHosts.find(host);
        if (known != mHosts.end())
            return known->second;
    }
    // Resolved outside the lock: a slow look-up must not hold up downloads
    // from hosts already known.
    const unsigned long address = getAddressFromName(host);
    // A failed look-up is not cached, so the next call for that host tries again.
    if (address != 0) {
        std::lock_guard<std::mutex> lock(mHostsMutex);
        // Two threads missing the same host may both resolve it; emplace keeps whichever entry is
        // inserted first.
        mHosts.emplace(host, address);
    }
    return address;
}

} // namespace Network
} // namespace ZOLT
