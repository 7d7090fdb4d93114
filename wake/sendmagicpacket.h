// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace wake {

inline constexpr const char *kBroadcastHost = "255.255.255.255";
inline constexpr std::uint16_t kWakePort = 32767;

// Broadcasts the magic packet for `addressText` (see ParseHardwareAddress) once,
// as one UDP datagram to 255.255.255.255:32767. A text of the wrong shape is
// sent as the all-zero address. Returns once the system has taken the whole
// datagram; throws SocketError otherwise. Keeps nothing between calls.
void SendMagicPacket(std::string addressText);

} // namespace wake
