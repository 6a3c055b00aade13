#include "PeerProcess.h"

#include "Network/Network.h"
#include "Network/SocketUdp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace nettest;
using ZOLT::Network::Network;
using ZOLT::Network::SocketUdp;

namespace {

struct SystemAddress
{
    std::string label;
    unsigned long address = 0;
    unsigned long netmask = 0;
    bool hasBroadcast = false;
    unsigned long broadcast = 0;
};

unsigned long parseDotted(const std::string& text)
{
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 ? ntohl(a.s_addr) : 0;
}

// The host's IPv4 addresses as "ip -o -4 addr show" lists them, in its
// order: "<n>: <if> inet <addr>/<bits> [brd <b>] scope <s> ... <label>\ ...".
std::vector<SystemAddress> systemAddresses()
{
    std::vector<SystemAddress> out;
    std::istringstream lines(runCommand({"/usr/sbin/ip", "-o", "-4", "addr", "show"}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        SystemAddress a;
        for (std::size_t i = 0; i + 1 < w.size(); ++i) {
            if (w[i] == "inet") {
                const std::string::size_type slash = w[i + 1].find('/');
                a.address = parseDotted(w[i + 1].substr(0, slash));
                const int bits = std::stoi(w[i + 1].substr(slash + 1));
                a.netmask = bits == 0 ? 0 : (0xFFFFFFFFul << (32 - bits)) & 0xFFFFFFFFul;
            } else if (w[i] == "brd") {
                a.hasBroadcast = true;
                a.broadcast = parseDotted(w[i + 1]);
            }
        }
        for (const std::string& word : w)
            if (!word.empty() && word.back() == '\\' && a.label.empty())
                a.label = word.substr(0, word.size() - 1);
        out.push_back(a);
    }
    return out;
}

} // namespace

TEST(Network, FormatsDottedAddresses)
{
    const struct
    {
        unsigned long address;
        const char* text;
    } cases[] = {
        {0, "0.0.0.0"},
        {0xFFFFFFFFul, "255.255.255.255"},
        {0x7F000001ul, "127.0.0.1"},
        {0xC0000280ul, "192.0.2.128"},
        {0x1FFFFFFFFul, "255.255.255.255"},  // only the four low bytes count
    };
    for (const auto& c : cases)
        EXPECT_EQ(Network::getAddressString(c.address), c.text) << std::hex << c.address;
}

// The adapter list agrees with what iproute2 reads over netlink: one entry
// per interface label, loopback included, broadcast 0x7FFFFFFF where there
// is none.
TEST(Network, ListsTheSameInterfacesAsTheSystem)
{
    std::map<std::string, SystemAddress> expected;
    for (const SystemAddress& a : systemAddresses())
        expected.emplace(a.label, a);  // the first address of a label is the one it reports
    ASSERT_TRUE(expected.count("lo")) << "the system lists no loopback interface";

    std::map<std::string, Network::Adapter> listed;
    for (const Network::Adapter& a : Network::getNetworkAdapters())
        listed.emplace(a.name, a);
    ASSERT_EQ(listed.size(), expected.size());
    for (const auto& [label, system] : expected) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(listed.count(label));
        const Network::Adapter& a = listed.at(label);
        EXPECT_EQ(a.address, system.address);
        EXPECT_EQ(a.netmask, system.netmask);
        EXPECT_EQ(a.broadcast, system.hasBroadcast ? system.broadcast : 0x7FFFFFFFul);
    }
    EXPECT_EQ(listed.at("lo").address, 0x7F000001u);
}

// The broadcast address is that of the first interface that is neither
// loopback, dummy nor an alias; 0 when there is none.
TEST(Network, BroadcastAddressOfTheFirstRealInterface)
{
    unsigned long expected = 0;
    for (const SystemAddress& a : systemAddresses()) {
        if (a.label.rfind("lo", 0) == 0 || a.label.rfind("dummy", 0) == 0 || a.label.find(':') != std::string::npos)
            continue;
        expected = a.hasBroadcast ? a.broadcast : 0;
        break;
    }
    EXPECT_EQ(SocketUdp::getBroadcastAddress(), expected);
}

TEST(Network, ResolvesNamesFromTheHostsFile)
{
    EXPECT_EQ(Network::getAddressFromName("localhost"), 0x7F000001ul);
    EXPECT_EQ(Network::getAddressFromName("127.0.0.2"), 0x7F000002ul);
    EXPECT_EQ(SocketUdp::getAddressFromName("localhost"), 0x7F000001ul);
    EXPECT_EQ(SocketUdp::getAddressFromName("127.0.0.2"), 0x7F000002ul);

    // Refused without asking anyone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Network::getAddressFromName(""), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("getaddrinfo: ", 0), 0u);
}

// This host's address agrees with Python's look-up of the same name.
TEST(Network, HostAddressAgreesWithPython)
{
    char name[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(gethostname(name, sizeof(name) - 1), 0);
    // Only where the hosts file answers: a look-up must not leave the machine.
    std::ifstream hosts("/etc/hosts");
    bool listed = false;
    for (std::string line; std::getline(hosts, line) && !listed;) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        words >> word;
        while (words >> word)
            listed = listed || word == name;
    }
    if (!listed)
        GTEST_SKIP() << "the host name is not in /etc/hosts";

    int status = -1;
    const std::string python = runCommand(
        {nettest::python(), "-c", "import socket; print(socket.gethostbyname(socket.gethostname()))"}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Network::getAddressString(SocketUdp::getHostAddress()) + "\n", python);
}
