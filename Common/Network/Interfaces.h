#pragma once
#include <string>
#include <vector>

namespace ZOLT {
namespace Network {

// The names of the IPv4 entries of the kernel's interface list, in its
// order (aliases such as "eth0:1" included), asked on the datagram socket
// sd. Prints "ioctl" with the system error and gives nothing on failure.
std::vector<std::string> ipv4InterfaceNames(int sd);

// One SIOCGIF*ADDR query for the named interface; the address in host byte
// order, false (after printing "ioctl") when the kernel refuses it.
bool interfaceAddress(int sd, const std::string& name, unsigned long request, unsigned long& address);

// The first IPv4 address of a host name from the system's host database,
// 0 when there is none. Safe to call from several threads.
unsigned long firstHostAddress(const std::string& name);

} // namespace Network
} // namespace ZOLT
