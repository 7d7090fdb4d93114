// SPDX-License-Identifier: MIT
// A computer on several networks, in the namespace of sandbox/in-netns.sh
// --lans: two LANs (lw0 and lw2, heard on lw1 and lw3), an interface that is
// down (lw4), one up without carrier (lw6), and a VPN's tun device (vpn0)
// that holds the default route. Each LAN must get the packet once, whatever
// the routes say. This binary also defines sendto(), so that a send can be
// made to fail on one LAN alone.
#include "sandbox/sandbox.h"
#include "tests/throwssocketerror.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"
#include "wake/systemsocket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <ifaddrs.h>
#include <linux/if_link.h>
#include <map>
#include <net/if.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// sendto() fails with this error number on a socket bound to the address.
std::map<std::string, int> failFrom;

std::string boundAddress(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = "";
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0)
        ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return text;
}

} // namespace

extern "C" ssize_t sendto(int fd, const void *buffer, size_t length, int flags, const sockaddr *to,
                          socklen_t toLength)
{
    if (const auto fault = failFrom.find(boundAddress(fd)); fault != failFrom.end()) {
        errno = fault->second;
        return -1;
    }
    return ::syscall(SYS_sendto, fd, buffer, length, flags, to, toLength);
}

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr auto kArrives = 2s;    // ample for a datagram to cross a veth pair
constexpr auto kNothing = 200ms; // how long to wait to be sure none comes
constexpr const char *kAddressText = "00-1e-ec-0c-d3-13";

void ip(const std::string &arguments)
{
    const std::string command = "ip " + arguments;
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error(command + " failed");
}

// Packets an interface has sent, from its link's statistics.
std::uint32_t sentPackets(const std::string &interface)
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        throw std::runtime_error("getifaddrs failed");
    std::optional<std::uint32_t> sent;
    // A link's entry carries its statistics, and its hardware address where
    // it has one (a tun device has none).
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next)
        if (entry->ifa_data && (!entry->ifa_addr || entry->ifa_addr->sa_family == AF_PACKET) &&
            interface == entry->ifa_name)
            sent = static_cast<const rtnl_link_stats *>(entry->ifa_data)->tx_packets;
    ::freeifaddrs(list);
    if (!sent)
        throw std::runtime_error("no statistics for " + interface);
    return *sent;
}

// Whether the interface runs. A link brought up again runs a moment later,
// when the kernel has seen its carrier come back.
bool running(const std::string &interface)
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        throw std::runtime_error("getifaddrs failed");
    bool runs = false;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next)
        if (interface == entry->ifa_name && (entry->ifa_flags & IFF_RUNNING))
            runs = true;
    ::freeifaddrs(list);
    return runs;
}

// The interfaces that must send nothing: down, without carrier, the VPN.
std::map<std::string, std::uint32_t> quietCounts()
{
    return {{"lw4", sentPackets("lw4")}, {"lw6", sentPackets("lw6")}, {"vpn0", sentPackets("vpn0")}};
}

class Lans : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        if (::if_nametoindex("lw3") == 0)
            GTEST_SKIP() << "runs only through sandbox/in-netns.sh --lans";
        m_lan1.emplace("lw1", wake::kWakePort);
        m_lan2.emplace("lw3", wake::kWakePort);
        m_downPeer.emplace("lw5", wake::kWakePort);
    }

    void TearDown() override
    {
        failFrom.clear();
        if (m_lan1) { // the namespace as in-netns.sh made it, for the next test
            ip("link set lw0 up");
            ip("link set lw2 up");
            ip("route replace default dev vpn0");
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (!(running("lw0") && running("lw2")) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
        }
    }

    // Exactly one datagram of the magic packet for kAddressText, to the
    // limited broadcast, reaches `wire`.
    static void expectOnePacket(sandbox::Receiver &wire, const char *lan)
    {
        const auto datagram = wire.receive(kArrives);
        ASSERT_TRUE(datagram) << lan << " got nothing";
        EXPECT_THAT(datagram->bytes, ElementsAreArray(wake::BuildMagicPacket({0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13})))
            << lan;
        EXPECT_EQ(datagram->destination.s_addr, htonl(INADDR_BROADCAST)) << lan;
        EXPECT_FALSE(wire.receive(kNothing)) << lan << " got more than one datagram";
    }

    std::optional<sandbox::Receiver> m_lan1;
    std::optional<sandbox::Receiver> m_lan2;
    std::optional<sandbox::Receiver> m_downPeer;
};

TEST_F(Lans, EachLanIsReachedByItsFirstAddressInInterfaceOrder)
{
    // Not lo, lw4 (down), lw6 (no carrier) nor vpn0 (point-to-point); lw2
    // once, though it has three addresses, one of them labelled lw2:1. lw0
    // (index 200) before lw2 (index 260), which a kernel that lists by the
    // index's hash puts first.
    EXPECT_THAT(wake::system::localNetworkAddresses(), ElementsAre("192.0.2.1", "198.51.100.1"));
}

struct Routes {
    const char *name;
    const char *change; // arguments of ip, or nothing
};

void PrintTo(const Routes &r, std::ostream *os) { *os << r.name; }

class LansWhateverTheRoutes : public Lans, public testing::WithParamInterface<Routes> {};

TEST_P(LansWhateverTheRoutes, OnePacketReachesEachLanAndNothingElse)
{
    if (GetParam().change)
        ip(GetParam().change);
    const auto quiet = quietCounts();

    wake::SendMagicPacket(kAddressText);

    expectOnePacket(*m_lan1, "LAN 1");
    expectOnePacket(*m_lan2, "LAN 2");
    EXPECT_FALSE(m_downPeer->receive(kNothing)) << "the interface that is down sent";
    EXPECT_EQ(quietCounts(), quiet) << "an interface that is down, without carrier, or the VPN sent";
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LansWhateverTheRoutes,
    testing::Values(Routes{"VpnHoldsTheDefaultRoute", nullptr},
                    Routes{"DefaultRouteOnTheFirstLan", "route replace default via 192.0.2.2 dev lw0"},
                    Routes{"DefaultRouteOnTheSecondLan", "route replace default via 198.51.100.254 dev lw2"},
                    Routes{"NoDefaultRoute", "route del default"}),
    [](const testing::TestParamInfo<Routes> &info) { return std::string(info.param.name); });

TEST_F(Lans, WithEveryLanDownTheRoutesChoose)
{
    ip("link set lw0 down");
    ip("link set lw2 down");

    // Where the default route goes, as a send made without LANs always did.
    // The tun device counts a packet once its reader has taken it.
    const std::uint32_t vpn = sentPackets("vpn0");
    wake::SendMagicPacket(kAddressText);
    const auto deadline = std::chrono::steady_clock::now() + kArrives;
    while (sentPackets("vpn0") == vpn && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(sentPackets("vpn0"), vpn + 1);

    // And with no route at all, the system's error.
    ip("route del default");
    const int descriptors = sandbox::openDescriptorCount();
    EXPECT_THAT([] { wake::SendMagicPacket(kAddressText); },
                throwsSocketError("Socket Error # 101\r\nNetwork is unreachable", ENETUNREACH));
    EXPECT_EQ(sandbox::openDescriptorCount(), descriptors);
    EXPECT_FALSE(m_lan1->receive(kNothing));
    EXPECT_FALSE(m_lan2->receive(kNothing));
}

TEST_F(Lans, ALanThatFailsWhileAnotherWorksIsNoError)
{
    struct Row {
        const char *failing; // the LAN's address
        sandbox::Receiver &failingWire;
        sandbox::Receiver &workingWire;
        const char *working;
    };
    const Row rows[] = {{"192.0.2.1", *m_lan1, *m_lan2, "LAN 2"}, {"198.51.100.1", *m_lan2, *m_lan1, "LAN 1"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.failing);
        failFrom = {{row.failing, EPERM}};
        wake::SendMagicPacket(kAddressText);
        expectOnePacket(row.workingWire, row.working);
        EXPECT_FALSE(row.failingWire.receive(kNothing));
    }
}

TEST_F(Lans, WhenEveryLanFailsTheFirstLansErrorIsRaised)
{
    failFrom = {{"192.0.2.1", EPERM}, {"198.51.100.1", ENOBUFS}};
    const int descriptors = sandbox::openDescriptorCount();
    EXPECT_THAT([] { wake::SendMagicPacket(kAddressText); },
                throwsSocketError("Socket Error # 1\r\nOperation not permitted", EPERM));
    EXPECT_EQ(sandbox::openDescriptorCount(), descriptors);
    EXPECT_FALSE(m_lan1->receive(kNothing));
    EXPECT_FALSE(m_lan2->receive(kNothing));
}

} // namespace
