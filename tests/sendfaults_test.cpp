// SPDX-License-Identifier: MIT
// Failures the kernel will not produce on demand for a UDP send: a refused
// broadcast permission, a datagram too long, an error with no description, a
// short send. This binary defines sendto() and setsockopt() itself, so the
// sender's calls come here first; each passes through to the kernel unless a
// test has armed a fault. It runs in the test namespace, since most calls do
// reach the kernel.
#include "sandbox/sandbox.h"
#include "tests/throwssocketerror.h"
#include "wake/sendmagicpacket.h"
#include "wake/socketerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct Faults {
    std::optional<int> broadcastOnErrno;  // setsockopt(SO_BROADCAST, 1) fails
    std::optional<int> broadcastOffErrno; // setsockopt(SO_BROADCAST, 0) fails
    std::optional<int> sendErrno;         // sendto() fails
    std::optional<ssize_t> sendReturns;   // sendto() takes only this much
    int sends = 0;                        // sendto() calls that reached the kernel
};
Faults faults;

} // namespace

extern "C" int setsockopt(int fd, int level, int name, const void *value, socklen_t length) noexcept
{
    if (level == SOL_SOCKET && name == SO_BROADCAST && length == sizeof(int)) {
        const auto &fault = *static_cast<const int *>(value) ? faults.broadcastOnErrno : faults.broadcastOffErrno;
        if (fault) {
            errno = *fault;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_setsockopt, fd, level, name, value, length));
}

extern "C" ssize_t sendto(int fd, const void *buffer, size_t length, int flags, const sockaddr *to,
                          socklen_t toLength)
{
    if (faults.sendErrno) {
        errno = *faults.sendErrno;
        return -1;
    }
    if (faults.sendReturns)
        return *faults.sendReturns;
    ++faults.sends;
    return ::syscall(SYS_sendto, fd, buffer, length, flags, to, toLength);
}

namespace {

struct FaultCase {
    const char *name;
    Faults armed;
    const char *message;
    int code;
    int sends; // datagrams that really left
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class SendMagicPacketFault : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { REQUIRE_SANDBOX(); }
    void TearDown() override { faults = {}; }
};

TEST_P(SendMagicPacketFault, RaisesItsMessageAndReleasesTheSocket)
{
    const int descriptors = sandbox::openDescriptorCount();
    faults = GetParam().armed;
    EXPECT_THAT([] { wake::SendMagicPacket("00-1e-ec-0c-d3-13"); },
                throwsSocketError(GetParam().message, GetParam().code));
    EXPECT_EQ(faults.sends, GetParam().sends);
    EXPECT_EQ(sandbox::openDescriptorCount(), descriptors);
}

Faults armed(std::optional<int> Faults::*fault, int error)
{
    Faults f;
    f.*fault = error;
    return f;
}

Faults shortSend(ssize_t taken)
{
    Faults f;
    f.sendReturns = taken;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SendMagicPacketFault,
    testing::Values(FaultCase{"BroadcastRefused", armed(&Faults::broadcastOnErrno, EACCES),
                              "Socket Error # 13\r\nPermission denied", EACCES, 0},
                    FaultCase{"BroadcastNotCleared", armed(&Faults::broadcastOffErrno, ENOPROTOOPT),
                              "Socket Error # 92\r\nProtocol not available", ENOPROTOOPT, 1},
                    FaultCase{"TooLong", armed(&Faults::sendErrno, EMSGSIZE), "Package Size Too Big.", EMSGSIZE, 0},
                    FaultCase{"NoBuffers", armed(&Faults::sendErrno, ENOBUFS),
                              "Socket Error # 105\r\nNo buffer space available", ENOBUFS, 0},
                    FaultCase{"UndescribedError", armed(&Faults::sendErrno, 4242), "Socket Error # 4242\r\n", 4242, 0},
                    FaultCase{"ShortSend", shortSend(101), "Not all bytes sent.", 0, 0},
                    FaultCase{"NothingTaken", shortSend(0), "Not all bytes sent.", 0, 0}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

} // namespace
