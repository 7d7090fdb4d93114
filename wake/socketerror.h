// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace wake {

// A send that failed, from making the socket to handing over the datagram.
// what() is the text shown to the user; code() is the system's error number
// behind it: errno, or WSAGetLastError() on Windows (0 where there is none,
// as for a short send).
class SocketError : public std::runtime_error {
public:
    SocketError(const std::string &message, int code);
    int code() const noexcept { return m_code; }

    // The error a failed sendto() or setsockopt() reports for the system's error
    // number `code`: "Package Size Too Big." for EMSGSIZE (WSAEMSGSIZE), otherwise
    // "Socket Error # <code>\r\n<the system's description of code>", the
    // description empty where the system has none.
    static SocketError fromSystemError(int code);

private:
    int m_code;
};

} // namespace wake
