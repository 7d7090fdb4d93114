// SPDX-License-Identifier: MIT
// Windows Sockets 2 (ws2_32) beneath wake/systemsocket.h.
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

namespace wake::system {
namespace {

// Windows Sockets must be started before the first socket of the process and
// is cleaned up at its exit. A failed start is no error of its own: the
// socket() that follows fails, with WSANOTINITIALISED.
class WinsockStarted {
public:
    WinsockStarted() { m_started = ::WSAStartup(MAKEWORD(2, 2), &m_data) == 0; }
    ~WinsockStarted()
    {
        if (m_started)
            ::WSACleanup();
    }
    WinsockStarted(const WinsockStarted &) = delete;
    WinsockStarted &operator=(const WinsockStarted &) = delete;

private:
    WSADATA m_data{};
    bool m_started = false;
};

void startWinsock()
{
    static const WinsockStarted started;
}

} // namespace

const int kMessageTooLong = WSAEMSGSIZE;

std::string describe(int code)
{
    char *buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<char *>(&buffer), 0, nullptr);
    std::string description(buffer ? buffer : "", buffer ? length : 0);
    ::LocalFree(buffer);
    // The system's messages end in a line break.
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r'))
        description.pop_back();
    return description;
}

Socket openUdp()
{
    startWinsock();
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket == INVALID_SOCKET)
        throw SocketError("Cannot allocate socket.", ::WSAGetLastError());
    return socket;
}

void setBroadcast(Socket socket, bool enabled)
{
    const BOOL value = enabled ? TRUE : FALSE; // a 4-byte BOOL
    if (::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&value), sizeof value) != 0)
        throw SocketError::fromSystemError(::WSAGetLastError());
}

std::size_t sendTo(Socket socket, std::span<const std::uint8_t> bytes, const std::string &host, std::uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(port);
    // inet_pton takes numeric addresses only, so the host is never resolved.
    if (::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        throw SocketError::fromSystemError(WSAEINVAL);

    const int sent = ::sendto(socket, reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()), 0,
                              reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent == SOCKET_ERROR)
        throw SocketError::fromSystemError(::WSAGetLastError());
    return static_cast<std::size_t>(sent);
}

void release(Socket socket) noexcept
{
    // An unconnected datagram socket may answer shutdown() with WSAENOTCONN;
    // that changes nothing. closesocket() frees the handle.
    ::shutdown(socket, SD_SEND);
    ::closesocket(socket);
}

} // namespace wake::system
