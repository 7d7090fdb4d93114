// SPDX-License-Identifier: MIT
#include "wake/magicpacket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wake::HardwareAddress;

// The address that the well-formed texts below spell. Its six bytes all differ, so a swapped or
// repeated byte shows.
constexpr HardwareAddress kStartup{0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13};
// The expected result for a text of the wrong shape, such as one without separators or with one
// character too many: no error, just six zero bytes.
constexpr HardwareAddress kZero{};
// kStartup with its last byte zeroed: a pair that is not two hex digits reads as 0x00, and the
// other five keep their values.
constexpr HardwareAddress kLastLost{0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x00};

struct ParseCase {
    const char *name;
    // A std::string because it can hold a NUL byte, which one of the cases puts in front of the
    // address.
    std::string text;
    HardwareAddress expected;
};

// GoogleTest finds this through the parameter's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

// Within this namespace the fixture's name hides the function's, so the test calls
// wake::ParseHardwareAddress in full.
class ParseHardwareAddress : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseHardwareAddress, ReadsSixPairs)
{
    EXPECT_EQ(wake::ParseHardwareAddress(GetParam().text), GetParam().expected);
}

// The length 4 given with "\0\x01\x1f " keeps the text from ending at its NUL. Literals are split
// after "\xa0" because a hex escape would also take in the digits that follow. In BadFirstPairOnly
// "zz" reads as 0x00, which is kStartup's first byte anyway; BadMiddlePairs shows zeros in places
// where the address has none.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseHardwareAddress,
    testing::Values(
        ParseCase{"StartupText", "00-1e-ec-0c-d3-13", kStartup},
        ParseCase{"Colons", "00:1E:EC:0C:D3:13", kStartup},
        ParseCase{"FullStops", "00.1e.ec.0c.d3.13", kStartup},
        ParseCase{"MixedCase", "00-1E-eC-0c-D3-13", kStartup},
        ParseCase{"MixedSeparators", "00-1e:ec 0c.d3x13", kStartup},
        ParseCase{"BlanksAround", "  \t\r\n00-1e-ec-0c-d3-13\r\n \t", kStartup},
        ParseCase{"ControlCharactersAround", std::string("\0\x01\x1f ", 4) + "00-1e-ec-0c-d3-13\x0b\x1f", kStartup},
        ParseCase{"DeleteIsNotBlank", "00-1e-ec-0c-d3-13\x7f", kZero},
        ParseCase{"AllHexDigits", "ff-FF-a0-9b-Cd-eF", {0xFF, 0xFF, 0xA0, 0x9B, 0xCD, 0xEF}},
        ParseCase{"NoSeparators", "001eec0cd313", kZero},
        ParseCase{"OneCharacterTooMany", "00-1e-ec-0c-d3-13-", kZero},
        ParseCase{"InnerBlanksCount", "00 - 1e-ec-0c-d3-13", kZero},
        ParseCase{"Empty", "", kZero},
        ParseCase{"OnlyBlanks", " \t\r\n ", kZero},
        ParseCase{"BadLastDigit", "00-1e-ec-0c-d3-1g", kLastLost},
        ParseCase{"BlankInsidePair", "00-1e-ec-0c-d3- 3", kLastLost},
        ParseCase{"BadFirstPairOnly", "zz-1e-ec-0c-d3-13", {0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13}},
        ParseCase{"BadMiddlePairs", "01-+2-ec-0x-d3-13", {0x01, 0x00, 0xEC, 0x00, 0xD3, 0x13}},
        // Bytes from 0x80 up are characters like any other: never trimmed,
        // never hex digits.
        ParseCase{"HighByteNotTrimmed", "\xa0" "00-1e-ec-0c-d3-13", kZero},
        ParseCase{"HighByteAsSeparator", "00\xa0" "1e-ec-0c-d3-13", kStartup},
        ParseCase{"HighByteInPair", "00-1e-ec-0c-d3-1\xe9", kLastLost}),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

struct PacketCase {
    const char *name;
    HardwareAddress address;
};

void PrintTo(const PacketCase &c, std::ostream *os) { *os << c.name; }

class BuildMagicPacket : public testing::TestWithParam<PacketCase> {};

TEST_P(BuildMagicPacket, IsSixFFThenTheAddressSixteenTimes)
{
    const HardwareAddress &address = GetParam().address;
    const auto packet = wake::BuildMagicPacket(address);
    // 6 + 16 * 6 = 102. An ASSERT, since the loops below index the packet and must not run on a
    // shorter one.
    ASSERT_EQ(packet.size(), 102u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(packet[i], 0xFF) << "byte " << i;
    // The address starts again every six bytes: byte 6 is address[0], byte 11 address[5], byte 12
    // address[0], and the last, byte 101, address[95 % 6 = 5].
    for (std::size_t i = 6; i < packet.size(); ++i)
        EXPECT_EQ(packet[i], address[(i - 6) % 6]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BuildMagicPacket,
    testing::Values(PacketCase{"Startup", kStartup},
                    PacketCase{"Zero", kZero}, // what a text of the wrong shape sends
                    PacketCase{"AllFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                    PacketCase{"EachByteItsOwn", {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB}}),
    [](const testing::TestParamInfo<PacketCase> &info) { return std::string(info.param.name); });

} // namespace
