// SPDX-License-Identifier: MIT
// Real broadcasts, made only inside the namespace of sandbox/in-netns.sh:
// a receiver on lw1, the far end of the veth pair, sees what goes on the wire.
#include "sandbox/sandbox.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"
#include "wake/socketerror.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAreArray;

constexpr auto kArrives = 2s;    // ample for a datagram to cross a veth pair
constexpr auto kNothing = 200ms; // how long to wait to be sure none comes

class SendMagicPacket : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        m_wire.emplace("lw1", wake::kWakePort);
    }

    std::optional<sandbox::Receiver> m_wire;
};

TEST_F(SendMagicPacket, BroadcastsOneDatagramWithThePacket)
{
    wake::SendMagicPacket("00-1e-ec-0c-d3-13");

    const auto datagram = m_wire->receive(kArrives);
    ASSERT_TRUE(datagram);
    EXPECT_THAT(datagram->bytes,
                ElementsAreArray(wake::BuildMagicPacket({0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13})));
    EXPECT_EQ(datagram->destination.s_addr, htonl(INADDR_BROADCAST));
    EXPECT_FALSE(m_wire->receive(kNothing)) << "sent more than one datagram";
}

TEST_F(SendMagicPacket, WrongShapeTextStillSendsTheZeroAddress)
{
    wake::SendMagicPacket("not an address");

    const auto datagram = m_wire->receive(kArrives);
    ASSERT_TRUE(datagram);
    EXPECT_THAT(datagram->bytes, ElementsAreArray(wake::BuildMagicPacket({})));
}

TEST_F(SendMagicPacket, EachCallSendsItsOwnDatagram)
{
    wake::SendMagicPacket("01-02-03-04-05-06");
    wake::SendMagicPacket("a1:b2:c3:d4:e5:f6");

    const auto first = m_wire->receive(kArrives);
    const auto second = m_wire->receive(kArrives);
    ASSERT_TRUE(first && second);
    EXPECT_THAT(first->bytes, ElementsAreArray(wake::BuildMagicPacket({1, 2, 3, 4, 5, 6})));
    EXPECT_THAT(second->bytes,
                ElementsAreArray(wake::BuildMagicPacket({0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6})));
    EXPECT_FALSE(m_wire->receive(kNothing));
}

TEST_F(SendMagicPacket, NoRouteRaisesTheSystemErrorAndSendsNothing)
{
    sandbox::UnreachableNamespace unreachable;
    unreachable.enter();
    try {
        wake::SendMagicPacket("00-1e-ec-0c-d3-13");
        ADD_FAILURE() << "no error raised";
    } catch (const wake::SocketError &error) {
        EXPECT_EQ(error.code(), ENETUNREACH);
        EXPECT_STREQ(error.what(), "Socket Error # 101\r\nNetwork is unreachable");
    }
    unreachable.leave();
    EXPECT_FALSE(m_wire->receive(kNothing));
}

// Lowers the descriptor limit so that the next descriptor cannot be had.
class NoFreeDescriptor {
public:
    NoFreeDescriptor()
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

TEST_F(SendMagicPacket, NoDescriptorLeftRaisesCannotAllocateSocket)
{
    {
        NoFreeDescriptor limit;
        try {
            wake::SendMagicPacket("00-1e-ec-0c-d3-13");
            ADD_FAILURE() << "no error raised";
        } catch (const wake::SocketError &error) {
            EXPECT_STREQ(error.what(), "Cannot allocate socket.");
            EXPECT_EQ(error.code(), EMFILE);
        }
    }
    EXPECT_FALSE(m_wire->receive(kNothing));
}

TEST_F(SendMagicPacket, LeavesNoDescriptorOpenWhetherItSucceedsOrFails)
{
    sandbox::UnreachableNamespace unreachable;
    const int before = sandbox::openDescriptorCount();
    int failures = 0;
    for (int i = 0; i < 10000; ++i) {
        switch (i % 3) {
        case 0: // sent
            wake::SendMagicPacket("00-1e-ec-0c-d3-13");
            break;
        case 1: { // fails after the socket is made
            unreachable.enter();
            try {
                wake::SendMagicPacket("00-1e-ec-0c-d3-13");
            } catch (const wake::SocketError &) {
                ++failures;
            }
            unreachable.leave();
            break;
        }
        case 2: { // fails making the socket
            NoFreeDescriptor limit;
            try {
                wake::SendMagicPacket("00-1e-ec-0c-d3-13");
            } catch (const wake::SocketError &) {
                ++failures;
            }
            break;
        }
        }
    }
    EXPECT_EQ(failures, 6666);
    EXPECT_EQ(sandbox::openDescriptorCount(), before);
}

} // namespace
