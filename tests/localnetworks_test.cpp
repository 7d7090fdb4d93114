// SPDX-License-Identifier: MIT
// Which of Linux's interfaces are local networks, by which address, and in
// what order: the list getifaddrs gives, made here with interfaces in states
// and orders that a test machine's kernel does not show (a kernel that lists
// links by index, as 6.18 does, hides a list left unsorted).
#include "wake/localnetworks_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <deque>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr unsigned kLan = IFF_UP | IFF_RUNNING | IFF_BROADCAST | IFF_MULTICAST;

// One entry of the list: a link (its AF_PACKET entry, with the interface's
// index), an IPv4 or IPv6 address, or an entry without an address.
struct Entry {
    enum Kind { Link, IPv4, IPv6, NoAddress };
    Kind kind;
    const char *name;
    unsigned flags = kLan;
    int index = 0;            // Link
    const char *ip = nullptr; // IPv4, IPv6
};

Entry link(const char *name, int index, unsigned flags = kLan) { return {Entry::Link, name, flags, index}; }
Entry ipv4(const char *name, const char *ip, unsigned flags = kLan) { return {Entry::IPv4, name, flags, 0, ip}; }

// The entries, linked as getifaddrs links them, in the order given.
class InterfaceList {
public:
    explicit InterfaceList(const std::vector<Entry> &entries)
    {
        ifaddrs *previous = nullptr;
        for (const Entry &e : entries) {
            ifaddrs &entry = m_entries.emplace_back();
            entry.ifa_name = const_cast<char *>(e.name);
            entry.ifa_flags = e.flags;
            sockaddr_storage &address = m_addresses.emplace_back();
            switch (e.kind) {
            case Entry::Link: {
                auto &ll = reinterpret_cast<sockaddr_ll &>(address);
                ll.sll_family = AF_PACKET;
                ll.sll_ifindex = e.index;
                break;
            }
            case Entry::IPv4: {
                auto &in = reinterpret_cast<sockaddr_in &>(address);
                in.sin_family = AF_INET;
                ::inet_pton(AF_INET, e.ip, &in.sin_addr);
                break;
            }
            case Entry::IPv6: {
                auto &in6 = reinterpret_cast<sockaddr_in6 &>(address);
                in6.sin6_family = AF_INET6;
                ::inet_pton(AF_INET6, e.ip, &in6.sin6_addr);
                break;
            }
            case Entry::NoAddress:
                break;
            }
            entry.ifa_addr = e.kind == Entry::NoAddress ? nullptr : reinterpret_cast<sockaddr *>(&address);
            (previous ? previous->ifa_next : m_first) = &entry;
            previous = &entry;
        }
    }

    std::vector<std::string> localNetworks() const { return wake::system::localNetworkAddresses(m_first); }

private:
    ifaddrs *m_first = nullptr;
    // A deque keeps what it holds in place as it grows.
    std::deque<ifaddrs> m_entries;
    std::deque<sockaddr_storage> m_addresses;
};

TEST(LocalNetworksOnLinux, OnlyInterfacesThatCanBroadcastOnALan)
{
    struct Row {
        const char *name;
        unsigned flags;
        bool counts;
    };
    const Row rows[] = {
        {"up, running, broadcast", kLan, true},
        {"down", kLan & ~IFF_UP, false},
        {"up without carrier", kLan & ~IFF_RUNNING, false},
        {"no broadcast", kLan & ~IFF_BROADCAST, false},
        {"loopback", kLan | IFF_LOOPBACK, false},
        {"point-to-point (a VPN's tun)", kLan | IFF_POINTOPOINT, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const InterfaceList list({link("eth0", 2, row.flags), ipv4("eth0", "192.0.2.1", row.flags)});
        if (row.counts)
            EXPECT_THAT(list.localNetworks(), ElementsAre("192.0.2.1"));
        else
            EXPECT_THAT(list.localNetworks(), IsEmpty());
    }
}

TEST(LocalNetworksOnLinux, EachInterfaceByItsFirstIPv4Address)
{
    const InterfaceList list({
        link("eth0", 2),
        {Entry::NoAddress, "eth0"},
        {Entry::IPv6, "eth0", kLan, 0, "2001:db8::1"},
        ipv4("eth0:1", "192.0.2.9"), // a labelled address is the interface's
        ipv4("eth0", "192.0.2.1"),
        ipv4("eth0", "192.0.2.2"),
    });
    EXPECT_THAT(list.localNetworks(), ElementsAre("192.0.2.9"));
}

TEST(LocalNetworksOnLinux, InTheOrderOfTheIndexesTheListCarries)
{
    // Links and addresses each listed against index order, as a kernel that
    // lists links by the index's hash does.
    const InterfaceList list({
        link("lo", 1, IFF_UP | IFF_RUNNING | IFF_LOOPBACK),
        link("lw2", 260),
        link("wlan0", 3),
        link("lw0", 200),
        ipv4("lo", "127.0.0.1", IFF_UP | IFF_RUNNING | IFF_LOOPBACK),
        ipv4("lw2", "198.51.100.1"),
        ipv4("lw0", "192.0.2.1"),
        ipv4("wlan0", "192.0.2.129"),
    });
    EXPECT_THAT(list.localNetworks(), ElementsAre("192.0.2.129", "192.0.2.1", "198.51.100.1"));
}

TEST(LocalNetworksOnLinux, AnInterfaceWithoutItsLinkComesLastInListOrder)
{
    const InterfaceList list({
        link("eth1", 7),
        ipv4("eth2", "198.51.100.2"),
        ipv4("eth0", "198.51.100.1"),
        ipv4("eth1", "192.0.2.1"),
    });
    EXPECT_THAT(list.localNetworks(), ElementsAre("192.0.2.1", "198.51.100.2", "198.51.100.1"));
}

TEST(LocalNetworksOnLinux, NoneInAnEmptyList)
{
    EXPECT_THAT(InterfaceList({}).localNetworks(), IsEmpty());
}

} // namespace
