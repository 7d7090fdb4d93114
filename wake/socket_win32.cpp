// SPDX-License-Identifier: MIT
// Windows Sockets 2 (ws2_32) beneath wake/systemsocket.h.
#include "wake/localnetworks_win32.h"
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <algorithm>
#include <vector>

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

std::vector<std::string> localNetworkAddresses()
{
    // Windows documents a first buffer of 15 KB as enough for most machines;
    // a larger one is asked for when adapters come between two calls.
    // ULONGLONG elements align the buffer as IP_ADAPTER_ADDRESSES needs.
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                             GAA_FLAG_SKIP_FRIENDLY_NAME;
    std::vector<ULONGLONG> buffer;
    ULONG size = 15 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size / sizeof(ULONGLONG) + 1);
        size = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
        result = ::GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return {};
    return localNetworkAddresses(reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.data()));
}

std::vector<std::string> localNetworkAddresses(const IP_ADAPTER_ADDRESSES *adapters)
{
    startWinsock(); // for inet_ntop
    // The rule, and why, is localnetworks_win32.h's.
    std::vector<std::pair<IF_INDEX, std::string>> found;
    for (const IP_ADAPTER_ADDRESSES *adapter = adapters; adapter; adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK ||
            adapter->IfType == IF_TYPE_TUNNEL || adapter->IfType == IF_TYPE_PPP)
            continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS *unicast = adapter->FirstUnicastAddress; unicast;
             unicast = unicast->Next) {
            const SOCKADDR *address = unicast->Address.lpSockaddr;
            char text[INET_ADDRSTRLEN];
            if (address && address->sa_family == AF_INET && unicast->DadState == IpDadStatePreferred &&
                ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(address)->sin_addr, text, sizeof text)) {
                found.emplace_back(adapter->IfIndex, text);
                break;
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::string> addresses;
    for (auto &f : found)
        addresses.push_back(std::move(f.second));
    return addresses;
}

void bindTo(Socket socket, const std::string &address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0; // any free port
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        throw SocketError::fromSystemError(WSAEINVAL);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) == SOCKET_ERROR)
        throw SocketError::fromSystemError(::WSAGetLastError());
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
