// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wake {

// A network card's hardware (MAC) address, byte 0 being the first pair written.
using HardwareAddress = std::array<std::uint8_t, 6>;

// The Wake-on-LAN magic packet: six 0xFF bytes, then the address sixteen times.
inline constexpr std::size_t kMagicPacketSize = 6 + 16 * 6;
using MagicPacket = std::array<std::uint8_t, kMagicPacketSize>;

// Reads an address typed as six two-digit hex pairs with any one character
// between them ("00-1e-ec-0c-d3-13", "00:1E:EC:0C:D3:13", ...). Bytes 0-32
// around the text are ignored. Never fails: text of any other length gives
// 00-00-00-00-00-00, and a pair that is not two hex digits gives 00 for that
// byte alone. The text is taken byte by byte.
HardwareAddress ParseHardwareAddress(std::string_view text);

MagicPacket BuildMagicPacket(const HardwareAddress &address);

} // namespace wake
