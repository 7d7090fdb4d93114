// SPDX-License-Identifier: MIT
// What lanwake's windows decide alike, whatever they are drawn with: the
// period of repeat mode, the title, the 8-bit form of the address, the
// error box's text and where the window opens. Which box shows when is in
// boxpolicy.h.
// Texts come and go as UTF-16, as both toolkits hold them.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Repeat mode's period, in milliseconds, read from its box when Start is
// pressed.
inline constexpr int kMinimumInterval = 1000;
inline constexpr int kMaximumInterval = 86400000; // one day
inline constexpr const char *kIntervalRefusal =
    "Interval must be a whole number of milliseconds from 1000 to 86400000.";

// Blanks, around the address and the period alike, are the characters of
// codes 0 to 32 and Unicode's other White_Space characters (U+0085, U+00A0,
// U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).

// The period written in `text`: decimal digits (0-9 only) with blanks around
// them allowed, from kMinimumInterval to kMaximumInterval. Nothing for any
// other text.
std::optional<int> repeatInterval(std::u16string_view text);

// The application's title for its executable's file name (no folder): the
// name up to its first ".", every character after the first passed through
// `toLower`, the toolkit's own lower-casing of one character.
std::u16string titleFor(std::u16string_view fileName, char32_t (*toLower)(char32_t));

// The error box's text for an error message: "." appended unless the message
// ends in "." or in a character that sorts before it.
std::u16string errorText(std::u16string_view message);

// The 8-bit form of an address as typed, without the blanks around it: one
// byte per character, its Latin-1 code where it has one and "?" otherwise.
// The blanks go first because the address's own rule trims codes 0 to 32
// only: a no-break space, 0xA0 in Latin-1, would count towards the length.
// Only ASCII hex digits can ever form a valid pair, so nothing a user could
// mean is lost; what matters is that each character, even one outside the
// Basic Multilingual Plane (two UTF-16 units), counts as exactly one towards
// the address's length.
std::string addressBytes(std::u16string_view text);

// Where the window opens, along one axis: a span of `length` wanted at
// `wanted`, moved just enough to lie within [low, high) -- the screen's work
// area. A span longer than that starts at `low`, so that the title bar stays
// on the screen.
constexpr int fitSpan(int wanted, int length, int low, int high)
{
    return std::max(low, std::min(wanted, high - length));
}

} // namespace rules
