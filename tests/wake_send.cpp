// SPDX-License-Identifier: MIT
// Sends one magic packet for the address given, for tests that watch the wire
// with other tools. Refuses to run outside the test network namespace.
#include "sandbox/sandbox.h"
#include "wake/sendmagicpacket.h"

#include <exception>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: wake_send ADDRESS\n";
        return 2;
    }
    if (const std::string why = sandbox::whyNotInside(); !why.empty()) {
        std::cerr << "wake_send: " << why << '\n';
        return 2;
    }
    try {
        wake::SendMagicPacket(argv[1]);
    } catch (const std::exception &error) {
        std::cerr << "wake_send: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
