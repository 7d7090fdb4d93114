// SPDX-License-Identifier: MIT
// Real broadcasts, made only inside the namespace of sandbox/in-netns.sh:
// a receiver on lw1, the far end of the veth pair, sees what goes on the wire.
#include "sandbox/sandbox.h"
#include "tests/throwssocketerror.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"
#include "wake/socketerror.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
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
    EXPECT_THAT([] { wake::SendMagicPacket("00-1e-ec-0c-d3-13"); },
                throwsSocketError("Socket Error # 101\r\nNetwork is unreachable", ENETUNREACH));
    unreachable.leave();
    EXPECT_FALSE(m_wire->receive(kNothing));
}

// Lowers the descriptor limit so that only the next `free` descriptors can be
// had (none by default), and restores it on leaving.
class NoFreeDescriptor {
public:
    explicit NoFreeDescriptor(int free = 0)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            throw std::system_error(errno, std::system_category(), "getrlimit");
        // The lowest free descriptor, whichever of 0, 1, 2 may be closed.
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowestFree < 0)
            throw std::system_error(errno, std::system_category(), "open(/dev/null)");
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + free);
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            throw std::system_error(errno, std::system_category(), "setrlimit");
    }
    ~NoFreeDescriptor()
    {
        if (::setrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            ADD_FAILURE() << "cannot restore the descriptor limit: " << std::strerror(errno);
    }
    NoFreeDescriptor(const NoFreeDescriptor &) = delete;
    NoFreeDescriptor &operator=(const NoFreeDescriptor &) = delete;

private:
    rlimit m_saved{};
};

TEST_F(SendMagicPacket, NoDescriptorLeftRaisesCannotAllocateSocket)
{
    // Only the send runs without descriptors; the matcher runs once they
    // are back, since UBSan's check of its virtual calls reads memory through
    // a pipe and, given none, reports a fault that isn't there.
    std::exception_ptr error;
    {
        NoFreeDescriptor limit;
        try {
            wake::SendMagicPacket("00-1e-ec-0c-d3-13");
        } catch (...) {
            error = std::current_exception();
        }
    }
    ASSERT_TRUE(error) << "SendMagicPacket returned with no descriptor left";
    EXPECT_THAT([&] { std::rethrow_exception(error); }, throwsSocketError("Cannot allocate socket.", EMFILE));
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

// The sandbox's own clean-up: an UnreachableNamespace that cannot be made
// leaves the thread where it was and no descriptor open.
ino_t threadNamespace()
{
    struct stat info{};
    if (::stat("/proc/thread-self/ns/net", &info) != 0)
        throw std::system_error(errno, std::system_category(), "stat(/proc/thread-self/ns/net)");
    return info.st_ino;
}

TEST(UnreachableNamespace, FailingToOpenItLeavesTheThreadHomeAndNothingOpen)
{
    REQUIRE_SANDBOX();
    const ino_t home = threadNamespace();
    const int before = sandbox::openDescriptorCount();
    // UndefinedBehaviorSanitizer checks an object's type through a pipe the
    // first time it meets that type; with no descriptor to spare, that check
    // itself would fail. So it meets the exception's type here first.
    [[maybe_unused]] const std::system_error seen(EMFILE, std::system_category(), "");
    {
        // One descriptor for the home namespace, none for the new one.
        NoFreeDescriptor limit(1);
        EXPECT_THROW(sandbox::UnreachableNamespace(), std::system_error);
    }
    EXPECT_EQ(threadNamespace(), home);
    EXPECT_EQ(sandbox::openDescriptorCount(), before);
}

} // namespace
