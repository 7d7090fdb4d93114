// SPDX-License-Identifier: MIT
// SendMagicPacket against the floor under it: the same system calls, made
// directly in a loop of their own with a packet built once -- the
// interfaces listed, then one socket for each LAN, bound to its address.
// What is left of the ratio above 1 is ours: parsing, building, the string
// copies, the sort by interface index and the client's bookkeeping. Run in
// the namespace of in-netns.sh it sends on one LAN; in that of --lans, on
// two.
//
// Every iteration puts real broadcasts on the wire, so this runs only inside
// a namespace of sandbox/in-netns.sh, and refuses to start anywhere else.
#include "sandbox/sandbox.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <ifaddrs.h>
#include <iostream>
#include <net/if.h>
#include <netinet/in.h>
#include <string_view>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char *kAddressText = "00-1e-ec-0c-d3-13";

void sendMagicPacket(benchmark::State &state)
{
    const std::string text = kAddressText;
    try {
        for (auto _ : state)
            wake::SendMagicPacket(text); // by value, as the window passes it
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The interface's name without the label an address may add after a colon.
std::string_view interfaceOf(const char *label)
{
    const std::string_view name(label);
    return name.substr(0, name.find(':'));
}

void bareSystemCalls(benchmark::State &state)
{
    const auto packet = wake::BuildMagicPacket(wake::ParseHardwareAddress(kAddressText));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(wake::kWakePort);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const int on = 1;
    const int off = 0;
    constexpr unsigned kWanted = IFF_UP | IFF_RUNNING | IFF_BROADCAST;

    for (auto _ : state) {
        ifaddrs *list = nullptr;
        if (::getifaddrs(&list) != 0) {
            state.SkipWithError(std::strerror(errno));
            break;
        }
        // Each LAN once, from its first address: the listing holds the
        // interfaces in their order already.
        std::array<std::string_view, 8> done;
        std::size_t lans = 0;
        int error = 0;
        bool sent = false;
        for (const ifaddrs *entry = list; entry && lans < done.size(); entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
                (entry->ifa_flags & kWanted) != kWanted || (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)))
                continue;
            const std::string_view interface = interfaceOf(entry->ifa_name);
            if (std::find(done.begin(), done.begin() + lans, interface) != done.begin() + lans)
                continue;
            done[lans++] = interface;
            sockaddr_in from = *reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
            from.sin_port = 0;
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                            ::bind(fd, reinterpret_cast<const sockaddr *>(&from), sizeof from) == 0 &&
                            ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                                     sizeof to) == static_cast<ssize_t>(packet.size()) &&
                            ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &off, sizeof off) == 0;
            if (!ok)
                error = errno;
            sent = sent || ok;
            if (fd >= 0) {
                ::shutdown(fd, SHUT_WR); // ENOTCONN on an unconnected socket, as in the client
                ::close(fd);
            }
        }
        ::freeifaddrs(list);
        if (!sent) {
            state.SkipWithError(lans == 0 ? "no LAN to send on" : std::strerror(error));
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::string why = sandbox::whyNotInside(); !why.empty()) {
        std::cerr << "send_bench: refusing to broadcast: " << why << '\n';
        return 2;
    }
    // Many short repetitions, so that both see the same moments of a busy
    // machine when bench/run.sh shuffles them between the two
    // (BENCHMARK_ENABLE_RANDOM_INTERLEAVING).
    using Function = void (*)(benchmark::State &);
    for (const auto &[name, function] : {std::pair<const char *, Function>{"send/SendMagicPacket", sendMagicPacket},
                                         std::pair<const char *, Function>{"send/bare-system-calls", bareSystemCalls}})
        benchmark::RegisterBenchmark(name, function)->MinTime(0.1)->Repetitions(30)->DisplayAggregatesOnly();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
