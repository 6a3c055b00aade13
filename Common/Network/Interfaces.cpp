/*
 * Thin wrappers over the IPv4 interface ioctls and the reentrant host look-up, each giving
 * addresses in host byte order.
 */
#include "Network/Interfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ZOLT {
namespace Network {

namespace {
constexpr int kInterfaceListBytes = 40960;
} // namespace

std::vector<std::string> ipv4InterfaceNames(int sd)
{
    std::vector<std::string> names;
    std::vector<char> buffer(kInterfaceListBytes);
    ifconf list{};
    // The kernel fills at most this many bytes with fixed-size ifreq records and sets ifc_len to
    // the bytes it used.
    list.ifc_len = kInterfaceListBytes;
    list.ifc_buf = buffer.data();
    if (ioctl(sd, SIOCGIFCONF, &list) != 0) {
        std::perror("ioctl");
        return names;
    }
    const std::size_t used = list.ifc_len < 0 ? 0 : static_cast<std::size_t>(list.ifc_len);
    // Both ifc_len and the buffer size bound the walk. Each record is copied out with memcpy
    // because a char buffer gives no alignment for ifreq.
    for (std::size_t at = 0; at + sizeof(ifreq) <= used && at + sizeof(ifreq) <= buffer.size(); at += sizeof(ifreq)) {
        ifreq entry;
        std::memcpy(&entry, buffer.data() + at, sizeof(entry));
        if (entry.ifr_addr.sa_family != AF_INET)
            continue;
        // strnlen caps the name at IFNAMSIZ in case it fills the field without a terminator.
        names.emplace_back(entry.ifr_name, strnlen(entry.ifr_name, IFNAMSIZ));
    }
    return names;
}

bool interfaceAddress(int sd, const std::string& name, unsigned long request, unsigned long& address)
{
    ifreq query{};
    // Copying at most IFNAMSIZ - 1 bytes into the zeroed request leaves the name terminated.
    std::strncpy(query.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (ioctl(sd, request, &query) != 0) {
        std::perror("ioctl");
        return false;
    }
    sockaddr_in in;
    std::memcpy(&in, &query.ifr_addr, sizeof(in));
    address = ntohl(in.sin_addr.s_addr);
    return true;
}

unsigned long firstHostAddress(const std::string& name)
{
    hostent entry;
    hostent* found = nullptr;
    int error = 0;
    std::vector<char> work(1024);
    for (;;) {
        const int r = gethostbyname2_r(name.c_str(), AF_INET, &entry, work.data(), work.size(), &found, &error);
        // The reentrant call needs work space from its caller. On ERANGE the space is doubled,
        // starting from 1 KiB, until it reaches 1 MiB; any other result ends the loop.
        if (r == ERANGE && work.size() < (1u << 20)) {
            work.resize(work.size() * 2);
            continue;
        }
        break;
    }
    if (found == nullptr || found->h_addrtype != AF_INET || found->h_addr_list[0] == nullptr)
        return 0;
    in_addr address;
    std::memcpy(&address, found->h_addr_list[0], sizeof(address));
    return ntohl(address.s_addr);
}

} // namespace Network
} // namespace ZOLT
