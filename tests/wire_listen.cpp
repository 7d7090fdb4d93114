// SPDX-License-Identifier: MIT
// Prints each datagram that reaches port 32767 on WIRE (lw1, the far end of
// the test namespace's veth pair, unless named), as "DESTINATION LENGTH HEX",
// until COUNT have come or SECONDS have passed. For tests that drive the real
// binary.
#include "sandbox/sandbox.h"
#include "wake/sendmagicpacket.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: wire_listen COUNT SECONDS [WIRE]\n");
        return 2;
    }
    if (const std::string why = sandbox::whyNotInside(); !why.empty()) {
        std::fprintf(stderr, "wire_listen: %s\n", why.c_str());
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));

    sandbox::Receiver wire(argc == 4 ? argv[3] : "lw1", wake::kWakePort);
    std::printf("listening\n");
    std::fflush(stdout);
    for (int received = 0; received < count;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return 1;
        const auto datagram = wire.receive(left);
        if (!datagram)
            continue;
        char destination[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &datagram->destination, destination, sizeof destination);
        std::printf("%s %zu ", destination, datagram->bytes.size());
        for (const auto byte : datagram->bytes)
            std::printf("%02x", byte);
        std::printf("\n");
        std::fflush(stdout);
        ++received;
    }
    return 0;
}
