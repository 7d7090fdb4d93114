// SPDX-License-Identifier: MIT
// POSIX sockets beneath wake/systemsocket.h.
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <string.h> // strerrordesc_np
#include <sys/socket.h>
#include <unistd.h>

namespace wake::system {

const int kMessageTooLong = EMSGSIZE;

std::string describe(int code)
{
    // strerrordesc_np, unlike strerror, is thread-safe, ignores the locale and
    // gives nothing for a number it does not know.
    const char *description = strerrordesc_np(code);
    return description ? description : "";
}

Socket openUdp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw SocketError("Cannot allocate socket.", errno);
    return fd;
}

void setBroadcast(Socket socket, bool enabled)
{
    const int value = enabled ? 1 : 0;
    if (::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0)
        throw SocketError::fromSystemError(errno);
}

std::size_t sendTo(Socket socket, std::span<const std::uint8_t> bytes, const std::string &host, std::uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // inet_pton takes numeric addresses only, so the host is never resolved.
    if (::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        throw SocketError::fromSystemError(EINVAL);

    const ssize_t sent =
        ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent < 0)
        throw SocketError::fromSystemError(errno);
    return static_cast<std::size_t>(sent);
}

void release(Socket socket) noexcept
{
    // An unconnected datagram socket answers shutdown() with ENOTCONN; that is
    // expected and changes nothing, so its result is ignored. close() is what
    // frees the descriptor, and it does so even when it reports an error.
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

} // namespace wake::system
