// SPDX-License-Identifier: MIT
// The messages of Windows Sockets errors. The descriptions are the system's
// own: each is compared with what FormatMessageW gives for the number, since
// Windows versions (and Wine) word them differently, and have none for some.
#include "wake/socketerror.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <string>

namespace {

// The system's description of `code` in the ANSI code page, its line break
// removed: what the message must carry after "\r\n".
std::string systemDescription(int code)
{
    wchar_t *wide = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t *>(&wide), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), text.data(), size, nullptr, nullptr);
    }
    ::LocalFree(wide);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

class SocketErrorFromWinsock : public testing::TestWithParam<int> {};

TEST_P(SocketErrorFromWinsock, IsTheNumberAndTheSystemsDescription)
{
    const int code = GetParam();
    const auto error = wake::SocketError::fromSystemError(code);
    EXPECT_EQ(error.what(), "Socket Error # " + std::to_string(code) + "\r\n" + systemDescription(code));
    EXPECT_EQ(error.code(), code);
    const std::string message = error.what();
    const std::string description = message.substr(message.find("\r\n") + 2);
    EXPECT_TRUE(description.empty() || (description.back() != '\n' && description.back() != '\r'))
        << "the line break after the description stays";
}

// Numbers a send can meet; Wine 8 describes some and not others. 9999 is
// no error at all, and ERROR_FILE_NOT_FOUND (2) one with a description
// everywhere, so both kinds are always covered.
INSTANTIATE_TEST_SUITE_P(Numbers, SocketErrorFromWinsock,
                         testing::Values(WSAENETUNREACH, WSAEHOSTUNREACH, WSAEACCES, WSAENOBUFS, WSAEADDRNOTAVAIL,
                                         WSAENETDOWN, WSANOTINITIALISED, ERROR_FILE_NOT_FOUND, 9999));

TEST(SocketErrorFromWinsock, MessageTooLongIsPackageSizeTooBig)
{
    const auto error = wake::SocketError::fromSystemError(WSAEMSGSIZE);
    EXPECT_STREQ(error.what(), "Package Size Too Big.");
    EXPECT_EQ(error.code(), WSAEMSGSIZE);
}

TEST(SocketErrorFromWinsock, DescriptionsExistAndLoseOnlyTheirLineBreak)
{
    // ERROR_FILE_NOT_FOUND has a description on every Windows and on Wine;
    // it must come through whole.
    const std::string described = systemDescription(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(described.empty());
    EXPECT_EQ(wake::SocketError::fromSystemError(ERROR_FILE_NOT_FOUND).what(), "Socket Error # 2\r\n" + described);
    EXPECT_STREQ(wake::SocketError::fromSystemError(9999).what(), "Socket Error # 9999\r\n");
}

} // namespace
