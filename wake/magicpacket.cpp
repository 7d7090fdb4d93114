// SPDX-License-Identifier: MIT
#include "wake/magicpacket.h"

#include <algorithm>
#include <optional>

namespace wake {
namespace {

constexpr std::size_t kAddressTextLength = 17; // "xx-xx-xx-xx-xx-xx"

// Blanks and control characters; compared unsigned so that bytes from 0x80 up
// are text, not blanks.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::optional<std::uint8_t> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

HardwareAddress ParseHardwareAddress(std::string_view text)
{
    HardwareAddress address{};
    text = trimmed(text);
    if (text.size() != kAddressTextLength)
        return address;

    // Pairs start every three characters; the character after each pair is a
    // separator and is never looked at.
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto high = hexDigit(text[3 * i]);
        const auto low = hexDigit(text[3 * i + 1]);
        if (high && low)
            address[i] = static_cast<std::uint8_t>(*high << 4 | *low);
    }
    return address;
}

MagicPacket BuildMagicPacket(const HardwareAddress &address)
{
    MagicPacket packet;
    std::fill_n(packet.begin(), 6, std::uint8_t{0xFF});
    for (auto it = packet.begin() + 6; it != packet.end(); it += address.size())
        std::copy(address.begin(), address.end(), it);
    return packet;
}

} // namespace wake
