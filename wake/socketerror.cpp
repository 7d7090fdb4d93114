// SPDX-License-Identifier: MIT
#include "wake/socketerror.h"

#include "wake/systemsocket.h"

namespace wake {

SocketError::SocketError(const std::string &message, int code)
    : std::runtime_error(message), m_code(code)
{
}

SocketError SocketError::fromSystemError(int code)
{
    if (code == system::kMessageTooLong)
        return SocketError("Package Size Too Big.", code);
    return SocketError("Socket Error # " + std::to_string(code) + "\r\n" + system::describe(code), code);
}

} // namespace wake
