// SPDX-License-Identifier: MIT
// Helpers for tests that put packets on a network: they only ever run inside
// the namespace that sandbox/in-netns.sh makes.
#pragma once

#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// Empty when this process is inside a namespace in-netns.sh makes: its only
// interfaces are lo, lw0 and lw1, or those of --lans (lo, lw0 to lw7 and
// vpn0). Otherwise the reason it is not, for a skip.
std::string whyNotInside();

// A datagram as it arrived, with the destination address from its IP header.
struct Datagram {
    std::vector<std::uint8_t> bytes;
    in_addr destination{};
    std::uint16_t sourcePort = 0;
};

// A UDP socket bound to a port on one interface, reading what arrives there.
class Receiver {
public:
    Receiver(const std::string &interface, std::uint16_t port);
    ~Receiver();
    Receiver(const Receiver &) = delete;
    Receiver &operator=(const Receiver &) = delete;

    // The next datagram, or nothing when none comes within `timeout`.
    std::optional<Datagram> receive(std::chrono::milliseconds timeout);

private:
    int m_fd;
};

// A second namespace with only a loopback interface that is down: no route
// leads anywhere, so every send fails there. Switches the calling thread in
// and out of it.
class UnreachableNamespace {
public:
    UnreachableNamespace();
    ~UnreachableNamespace();
    UnreachableNamespace(const UnreachableNamespace &) = delete;
    UnreachableNamespace &operator=(const UnreachableNamespace &) = delete;

    void enter();
    void leave();

private:
    int m_home;
    int m_unreachable;
};

// Number of descriptors this process has open.
int openDescriptorCount();

} // namespace sandbox

// Skips the current test unless it runs inside the test namespace.
#define REQUIRE_SANDBOX()                                                                                              \
    do {                                                                                                               \
        if (const std::string why = sandbox::whyNotInside(); !why.empty())                                            \
            GTEST_SKIP() << why;                                                                                       \
    } while (false)
