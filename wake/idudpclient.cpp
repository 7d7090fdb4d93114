// SPDX-License-Identifier: MIT
#include "wake/idudpclient.h"

#include "wake/socketerror.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wake {

TIdUDPClient::TIdUDPClient()
    : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    if (m_fd < 0)
        throw SocketError("Cannot allocate socket.", errno);
}

TIdUDPClient::~TIdUDPClient()
{
    // An unconnected datagram socket answers shutdown() with ENOTCONN; that is
    // expected and changes nothing, so its result is ignored. close() is what
    // frees the descriptor, and it does so even when it reports an error.
    ::shutdown(m_fd, SHUT_WR);
    ::close(m_fd);
}

void TIdUDPClient::SetBroadcastEnabled(bool enabled)
{
    const int value = enabled ? 1 : 0;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0)
        throw SocketError::fromErrno(errno);
    m_broadcastEnabled = enabled;
}

void TIdUDPClient::SendBuffer(std::span<const std::uint8_t> bytes)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Port);
    // inet_pton takes numeric addresses only, so Host is never resolved.
    if (::inet_pton(AF_INET, Host.c_str(), &to.sin_addr) != 1)
        throw SocketError::fromErrno(EINVAL);

    const ssize_t sent = ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                                  sizeof to);
    if (sent < 0)
        throw SocketError::fromErrno(errno);
    if (static_cast<std::size_t>(sent) != bytes.size())
        throw SocketError("Not all bytes sent.", 0);
}

} // namespace wake
