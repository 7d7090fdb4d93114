// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace wake {

inline constexpr const char *kBroadcastHost = "255.255.255.255";
inline constexpr std::uint16_t kWakePort = 32767;

// Broadcasts the magic packet for `addressText` (see ParseHardwareAddress) as
// one UDP datagram to 255.255.255.255:32767 on each local network: once from
// each of the interfaces system::localNetworkAddresses gives (its rule
// differs between Linux and Windows), or once from the system's choice where
// there is none. A text of the wrong
// shape is sent as the all-zero address. Returns once the system has taken
// the whole datagram for at least one network; throws SocketError otherwise,
// with the error of the first network tried. Keeps nothing between calls.
void SendMagicPacket(std::string addressText);

} // namespace wake
