// SPDX-License-Identifier: MIT
// A call that throws wake::SocketError with the text the user sees and the
// system's error number behind it, as one matcher:
//   EXPECT_THAT([] { wake::SendMagicPacket(text); }, throwsSocketError("Cannot allocate socket.", EMFILE));
#pragma once

#include "wake/socketerror.h"

#include <gmock/gmock.h>

#include <string>

inline auto throwsSocketError(const std::string &message, int code)
{
    return testing::Throws<wake::SocketError>(
        testing::AllOf(testing::Property("what()", &wake::SocketError::what, testing::StrEq(message)),
                       testing::Property("code()", &wake::SocketError::code, code)));
}
