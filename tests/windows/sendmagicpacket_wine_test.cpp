// SPDX-License-Identifier: MIT
// SendMagicPacket on Windows Sockets, under Wine. wake-wine-test.sh runs each
// suite in the namespace it names in LANWAKE_WINE_NETWORK, with a Wine server
// started there, and checks the wire from the Linux side of the veth:
//   OnTheTestNetwork  the test namespace: sends what the script expects;
//   WithNoNetwork     a namespace with no interface up: every send fails.
// and lans-wine-test.sh, in the namespace of in-netns.sh --lans:
//   OnTwoLans         two LANs and a VPN's tunnel: each LAN gets the packet.
#include "tests/throwssocketerror.h"
#include "wake/idudpclient.h"
#include "wake/sendmagicpacket.h"
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool runsIn(const char *network)
{
    const char *value = std::getenv("LANWAKE_WINE_NETWORK");
    return value && std::string(value) == network;
}

#define REQUIRE_NETWORK(name)                                                                                          \
    do {                                                                                                               \
        if (!runsIn(name))                                                                                             \
            GTEST_SKIP() << "runs only through wake-wine-test.sh, in the namespace " name;                             \
    } while (false)

// The handle that the next socket gets. Windows and Wine both give a new
// handle the lowest free slot of the process's table, so this stays the same
// as long as no socket is left open. (Wine has no GetProcessHandleCount.)
SOCKET nextSocketHandle()
{
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::closesocket(socket);
    return socket;
}

// nextSocketHandle() sees a socket that stays open: without this, an
// unchanged handle would prove nothing.
void expectNextHandleSeesAnOpenSocket()
{
    const SOCKET free = nextSocketHandle();
    ASSERT_NE(free, INVALID_SOCKET);
    const SOCKET leaked = ::socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_NE(nextSocketHandle(), free);
    ::closesocket(leaked);
    EXPECT_EQ(nextSocketHandle(), free);
}

// The script checks that exactly these datagrams reach the wire, in order:
// the startup address, the zero address, 01:02:03:04:05:06, then ten for
// 0a:0b:0c:0d:0e:0f.
TEST(OnTheTestNetwork, SendsOneDatagramPerCall)
{
    REQUIRE_NETWORK("test");
    wake::SendMagicPacket("00-1e-ec-0c-d3-13");
    wake::SendMagicPacket("not an address");
    wake::SendMagicPacket(" 01:02:03:04:05:06\t");
}

TEST(OnTheTestNetwork, LeavesNoSocketHandleOpen)
{
    REQUIRE_NETWORK("test");
    wake::SendMagicPacket("0a-0b-0c-0d-0e-0f"); // starts Windows Sockets, once for the process
    expectNextHandleSeesAnOpenSocket();
    const SOCKET before = nextSocketHandle();
    for (int i = 0; i < 9; ++i)
        wake::SendMagicPacket("0a-0b-0c-0d-0e-0f");
    EXPECT_EQ(nextSocketHandle(), before);
}

TEST(OnTwoLans, EachLanIsReachedByItsFirstAddressInInterfaceOrder)
{
    REQUIRE_NETWORK("lans");
    // The two LANs in index order (lw0 200, lw2 260), lw2 once though it
    // has two addresses; not the loopback adapter nor the one that is down.
    // Wine reports the card without carrier (lw6) as up, where Windows has
    // it down, and the tun device (vpn0) as an adapter of type "other", not
    // a tunnel: under Wine both count too, in their places by index.
    const std::vector<std::string> lans = wake::system::localNetworkAddresses();
    const auto lan1 = std::find(lans.begin(), lans.end(), "192.0.2.1");
    const auto lan2 = std::find(lans.begin(), lans.end(), "198.51.100.1");
    ASSERT_NE(lan1, lans.end());
    ASSERT_NE(lan2, lans.end());
    EXPECT_LT(lan1, lan2);
    EXPECT_THAT(lans, testing::Each(testing::Not(testing::AnyOf("127.0.0.1", "192.0.2.129", "198.51.100.2"))));
}

// The script checks that each LAN's wire gets exactly this one packet.
TEST(OnTwoLans, SendsOneDatagramToEachLan)
{
    REQUIRE_NETWORK("lans");
    wake::SendMagicPacket("00-1e-ec-0c-d3-13");
}

// The number, a line break, and the system's description of it. Its words
// depend on the system and its language, and Wine 8 has none for this
// number (socketerror_win_test compares the descriptions with the
// system's): whatever follows the number keeps no line break at its end.
TEST(WithNoNetwork, SendFailsWithNetworkUnreachable)
{
    REQUIRE_NETWORK("none");
    using testing::AnyOf;
    using testing::EndsWith;
    try {
        wake::SendMagicPacket("00-1e-ec-0c-d3-13");
        FAIL() << "the send did not fail";
    } catch (const wake::SocketError &e) {
        EXPECT_EQ(e.code(), WSAENETUNREACH);
        const std::string number = "Socket Error # 10051\r\n";
        const std::string message = e.what();
        ASSERT_THAT(message, testing::StartsWith(number));
        const std::string description = message.substr(number.size());
        EXPECT_THAT(description, AnyOf(testing::IsEmpty(), testing::Not(AnyOf(EndsWith("\r"), EndsWith("\n")))));
    }
}

TEST(WithNoNetwork, FailedSendsLeaveNoSocketHandleOpen)
{
    REQUIRE_NETWORK("none");
    EXPECT_THROW(wake::SendMagicPacket("00-1e-ec-0c-d3-13"), wake::SocketError); // starts Windows Sockets
    expectNextHandleSeesAnOpenSocket();
    const SOCKET before = nextSocketHandle();
    for (int i = 0; i < 10; ++i)
        EXPECT_THROW(wake::SendMagicPacket("00-1e-ec-0c-d3-13"), wake::SocketError);
    EXPECT_EQ(nextSocketHandle(), before);
}

TEST(WithNoNetwork, TooLongADatagramIsPackageSizeTooBig)
{
    REQUIRE_NETWORK("none");
    wake::TIdUDPClient client;
    client.Host = wake::kBroadcastHost;
    client.Port = wake::kWakePort;
    client.SetBroadcastEnabled(true);
    const std::vector<std::uint8_t> tooLong(70000);
    EXPECT_THAT([&] { client.SendBuffer(tooLong); }, throwsSocketError("Package Size Too Big.", WSAEMSGSIZE));
}

TEST(WithNoNetwork, NoWinsockGivesCannotAllocateSocket)
{
    REQUIRE_NETWORK("none");
    // The first send starts Windows Sockets for the process; undoing every
    // start from under the sender makes its socket() fail.
    EXPECT_THROW(wake::SendMagicPacket("00-1e-ec-0c-d3-13"), wake::SocketError);
    int stops = 0;
    while (::WSACleanup() == 0)
        ++stops;
    ASSERT_GT(stops, 0);
    EXPECT_THAT([] { wake::SendMagicPacket("00-1e-ec-0c-d3-13"); },
                throwsSocketError("Cannot allocate socket.", WSANOTINITIALISED));
    WSADATA data;
    for (int i = 0; i < stops; ++i)
        ::WSAStartup(MAKEWORD(2, 2), &data);
}

} // namespace
