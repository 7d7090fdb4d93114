// SPDX-License-Identifier: MIT
#include "wake/socketerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct MessageCase {
    const char *name;
    int code;
    // As a std::string it makes EXPECT_EQ compare the text; two char pointers would be compared by
    // address.
    std::string message;
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

class SocketErrorFromErrno : public testing::TestWithParam<MessageCase> {};

TEST_P(SocketErrorFromErrno, GivesTheMessageTheUserSees)
{
    // The code is passed in, so the test need not set errno or make a real call fail.
    const auto error = wake::SocketError::fromSystemError(GetParam().code);
    EXPECT_EQ(error.what(), GetParam().message);
    // The code is kept apart from the text, since the message for EMSGSIZE shows no number.
    EXPECT_EQ(error.code(), GetParam().code);
}

// All but EMSGSIZE follow one pattern: the number, a CR LF, then the system's description. Without
// a description the CR LF still ends the message, as in "Socket Error # 9999\r\n". The numbers
// 101, 13 and 105 are Linux's values.
INSTANTIATE_TEST_SUITE_P(
    Errnos, SocketErrorFromErrno,
    testing::Values(MessageCase{"MessageTooLong", EMSGSIZE, "Package Size Too Big."},
                    MessageCase{"NetworkUnreachable", ENETUNREACH, "Socket Error # 101\r\nNetwork is unreachable"},
                    MessageCase{"PermissionDenied", EACCES, "Socket Error # 13\r\nPermission denied"},
                    MessageCase{"NoBufferSpace", ENOBUFS, "Socket Error # 105\r\nNo buffer space available"},
                    // Numbers the system has no description for.
                    MessageCase{"Unknown", 9999, "Socket Error # 9999\r\n"},
                    MessageCase{"Negative", -1, "Socket Error # -1\r\n"}),
    [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

} // namespace
