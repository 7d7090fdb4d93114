// SPDX-License-Identifier: MIT
// Linux's sockets (glibc) beneath wake/systemsocket.h.
#include "wake/localnetworks_linux.h"
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <ifaddrs.h>
#include <limits>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <string.h> // strerrordesc_np
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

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

std::vector<std::string> localNetworkAddresses(const ifaddrs *list)
{
    // getifaddrs lists each address under the address's label: the
    // interface's name or, for an address added with a label, that name, a
    // colon and more; a colon is never part of an interface's name. Each
    // link's AF_PACKET entry is under the interface's own name.
    constexpr unsigned kWanted = IFF_UP | IFF_RUNNING | IFF_BROADCAST;
    constexpr unsigned kNoIndex = std::numeric_limits<unsigned>::max();
    struct Found {
        unsigned index;
        std::string interface;
        std::string address;
    };
    std::vector<Found> found;
    std::vector<std::pair<std::string_view, unsigned>> indexes;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            indexes.emplace_back(entry->ifa_name, static_cast<unsigned>(link->sll_ifindex));
            continue;
        }
        if (entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & kWanted) != kWanted ||
            (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)) != 0)
            continue;
        const std::string_view label = entry->ifa_name;
        const std::string interface(label.substr(0, label.find(':')));
        if (std::any_of(found.begin(), found.end(), [&](const Found &f) { return f.interface == interface; }))
            continue; // the interface's first address is the one it is reached by
        char text[INET_ADDRSTRLEN];
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            found.push_back({kNoIndex, interface, text});
    }

    for (Found &f : found) {
        const auto known = std::find_if(indexes.begin(), indexes.end(),
                                        [&](const auto &link) { return link.first == f.interface; });
        if (known != indexes.end())
            f.index = known->second;
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.index < b.index; });
    std::vector<std::string> addresses;
    addresses.reserve(found.size());
    for (Found &f : found)
        addresses.push_back(std::move(f.address));
    return addresses;
}

std::vector<std::string> localNetworkAddresses()
{
    ifaddrs *first = nullptr;
    if (::getifaddrs(&first) != 0)
        return {};
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(first, &::freeifaddrs);
    return localNetworkAddresses(list.get());
}

void bindTo(Socket socket, const std::string &address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0; // any free port
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
        throw SocketError::fromSystemError(EINVAL);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        throw SocketError::fromSystemError(errno);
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
