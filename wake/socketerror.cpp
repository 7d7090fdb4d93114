// SPDX-License-Identifier: MIT
#include "wake/socketerror.h"

#include <cerrno>
#include <string.h> // strerrordesc_np

namespace wake {

SocketError::SocketError(const std::string &message, int code)
    : std::runtime_error(message), m_code(code)
{
}

SocketError SocketError::fromErrno(int code)
{
    if (code == EMSGSIZE)
        return SocketError("Package Size Too Big.", code);
    // strerrordesc_np, unlike strerror, is thread-safe, ignores the locale and
    // gives nothing for a number it does not know; the text after the line
    // break is then empty.
    const char *description = strerrordesc_np(code);
    return SocketError("Socket Error # " + std::to_string(code) + "\r\n" + (description ? description : ""),
                       code);
}

} // namespace wake
