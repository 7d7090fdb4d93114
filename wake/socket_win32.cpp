// SPDX-License-Identifier: MIT
// Windows Sockets 2 (ws2_32) beneath wake/systemsocket.h.
#include "wake/localnetworks_win32.h"
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace wake::system {
namespace {

// ws2_32.dll and iphlpapi.dll are loaded at the first send, not imported:
// imported, they (and dnsapi.dll and nsi.dll, which they bring) load before
// lanwake's window shows, for a send the person may never make. Each is
// loaded by its full path in the system folder, never from the program's
// folder or the current one. (The linker's delay-loading does the same
// with its own helper, which fills in the addresses inside the program's
// image; MinGW-w64 builds of it crashed there under Wine.)
HMODULE loadSystemLibrary(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t nameLength = std::wcslen(name);
    if (length == 0 || length + 1 + nameLength >= MAX_PATH)
        return nullptr;
    path[length] = L'\\';
    std::wmemcpy(path + length + 1, name, nameLength + 1);
    return ::LoadLibraryW(path);
}

template <typename Function> bool find(HMODULE library, const char *name, Function &function)
{
    const FARPROC found = library ? ::GetProcAddress(library, name) : nullptr;
    // Through void (*)(), which GCC takes as a cast to any function type.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
    return found != nullptr;
}

// The functions of Windows Sockets and of the IP helper that a send calls,
// each of the type its header declares (calling convention included).
struct Winsock {
    decltype(&::WSAStartup) WSAStartup;
    decltype(&::WSACleanup) WSACleanup;
    decltype(&::WSAGetLastError) WSAGetLastError;
    decltype(&::socket) socket;
    decltype(&::bind) bind;
    decltype(&::setsockopt) setsockopt;
    decltype(&::sendto) sendto;
    decltype(&::shutdown) shutdown;
    decltype(&::closesocket) closesocket;
    decltype(&::inet_pton) inet_pton;
    decltype(&::inet_ntop) inet_ntop;
    decltype(&::GetAdaptersAddresses) GetAdaptersAddresses;
};

// Windows Sockets, loaded and started once, at the first call that needs
// it, and cleaned up at the process's exit. Null where either library or
// one of its functions cannot be had (GetLastError() tells why), which no
// Windows lanwake runs on lacks. A failed start is no error of its own:
// the socket() that follows fails, with WSANOTINITIALISED.
class WinsockStarted {
public:
    WinsockStarted()
    {
        const HMODULE ws2 = loadSystemLibrary(L"ws2_32.dll");
        const HMODULE helper = loadSystemLibrary(L"iphlpapi.dll");
        Winsock &w = m_winsock;
        m_loaded = find(ws2, "WSAStartup", w.WSAStartup) && find(ws2, "WSACleanup", w.WSACleanup) &&
                   find(ws2, "WSAGetLastError", w.WSAGetLastError) && find(ws2, "socket", w.socket) &&
                   find(ws2, "bind", w.bind) && find(ws2, "setsockopt", w.setsockopt) &&
                   find(ws2, "sendto", w.sendto) && find(ws2, "shutdown", w.shutdown) &&
                   find(ws2, "closesocket", w.closesocket) && find(ws2, "inet_pton", w.inet_pton) &&
                   find(ws2, "inet_ntop", w.inet_ntop) &&
                   find(helper, "GetAdaptersAddresses", w.GetAdaptersAddresses);
        if (m_loaded)
            m_started = w.WSAStartup(MAKEWORD(2, 2), &m_data) == 0;
        else
            m_loadError = static_cast<int>(::GetLastError());
    }
    ~WinsockStarted()
    {
        if (m_started)
            m_winsock.WSACleanup();
    }
    WinsockStarted(const WinsockStarted &) = delete;
    WinsockStarted &operator=(const WinsockStarted &) = delete;

    const Winsock *winsock() const { return m_loaded ? &m_winsock : nullptr; }
    int loadError() const { return m_loadError; }

private:
    Winsock m_winsock{};
    WSADATA m_data{};
    bool m_loaded = false;
    bool m_started = false;
    int m_loadError = 0;
};

const WinsockStarted &startWinsock()
{
    static const WinsockStarted started;
    return started;
}

// Windows Sockets for a call that cannot go on without it: throws as a
// socket that cannot be made where it cannot be loaded.
const Winsock &winsock()
{
    const WinsockStarted &started = startWinsock();
    if (!started.winsock())
        throw SocketError("Cannot allocate socket.", started.loadError());
    return *started.winsock();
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
    const Winsock &w = winsock();
    const SOCKET socket = w.socket(AF_INET, SOCK_DGRAM, 0);
    if (socket == INVALID_SOCKET)
        throw SocketError("Cannot allocate socket.", w.WSAGetLastError());
    return socket;
}

std::vector<std::string> localNetworkAddresses()
{
    // Windows documents a first buffer of 15 KB as enough for most machines;
    // a larger one is asked for when adapters come between two calls.
    // ULONGLONG elements align the buffer as IP_ADAPTER_ADDRESSES needs.
    const Winsock *w = startWinsock().winsock();
    if (!w)
        return {};
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER |
                             GAA_FLAG_SKIP_FRIENDLY_NAME;
    std::vector<ULONGLONG> buffer;
    ULONG size = 15 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int tries = 0; tries < 3 && result == ERROR_BUFFER_OVERFLOW; ++tries) {
        buffer.resize(size / sizeof(ULONGLONG) + 1);
        size = static_cast<ULONG>(buffer.size() * sizeof(ULONGLONG));
        result = w->GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return {};
    return localNetworkAddresses(reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.data()));
}

std::vector<std::string> localNetworkAddresses(const IP_ADAPTER_ADDRESSES *adapters)
{
    const Winsock *w = startWinsock().winsock(); // for inet_ntop
    if (!w)
        return {};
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
                w->inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(address)->sin_addr, text, sizeof text)) {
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
    const Winsock &w = winsock();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0; // any free port
    if (w.inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        throw SocketError::fromSystemError(WSAEINVAL);
    if (w.bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) == SOCKET_ERROR)
        throw SocketError::fromSystemError(w.WSAGetLastError());
}

void setBroadcast(Socket socket, bool enabled)
{
    const Winsock &w = winsock();
    const BOOL value = enabled ? TRUE : FALSE; // a 4-byte BOOL
    if (w.setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&value), sizeof value) != 0)
        throw SocketError::fromSystemError(w.WSAGetLastError());
}

std::size_t sendTo(Socket socket, std::span<const std::uint8_t> bytes, const std::string &host, std::uint16_t port)
{
    const Winsock &w = winsock();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    // In network order, high byte first: Windows runs little-endian only.
    to.sin_port = static_cast<u_short>(port >> 8 | (port & 0xff) << 8);
    // inet_pton takes numeric addresses only, so the host is never resolved.
    if (w.inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        throw SocketError::fromSystemError(WSAEINVAL);

    const int sent = w.sendto(socket, reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()), 0,
                              reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent == SOCKET_ERROR)
        throw SocketError::fromSystemError(w.WSAGetLastError());
    return static_cast<std::size_t>(sent);
}

void release(Socket socket) noexcept
{
    // An unconnected datagram socket may answer shutdown() with WSAENOTCONN;
    // that changes nothing. closesocket() frees the handle.
    // A socket exists only where Windows Sockets was loaded.
    const Winsock *w = startWinsock().winsock();
    if (!w)
        return;
    w->shutdown(socket, SD_SEND);
    w->closesocket(socket);
}

} // namespace wake::system
