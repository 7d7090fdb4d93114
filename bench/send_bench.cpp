// SPDX-License-Identifier: MIT
// SendMagicPacket against the floor under it: the same system calls, made
// directly in a loop of their own with a packet built once. What is left of
// the ratio above 1 is ours: parsing, building, the string copy and the
// client's bookkeeping.
//
// Every iteration puts a real broadcast on the wire, so this runs only inside
// the namespace of sandbox/in-netns.sh, and refuses to start anywhere else.
#include "sandbox/sandbox.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <netinet/in.h>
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

void bareSystemCalls(benchmark::State &state)
{
    const auto packet = wake::BuildMagicPacket(wake::ParseHardwareAddress(kAddressText));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(wake::kWakePort);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const int on = 1;
    const int off = 0;

    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const bool sent = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                          ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                                   sizeof to) == static_cast<ssize_t>(packet.size()) &&
                          ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &off, sizeof off) == 0;
        const int error = errno;
        if (fd >= 0) {
            ::shutdown(fd, SHUT_WR); // ENOTCONN on an unconnected socket, as in the client
            ::close(fd);
        }
        if (!sent) {
            state.SkipWithError(std::strerror(error));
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
