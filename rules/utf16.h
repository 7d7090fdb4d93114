// SPDX-License-Identifier: MIT
// Characters in UTF-16, the form both toolkits hold text in: a character
// beyond the Basic Multilingual Plane is two units, a surrogate pair.
#pragma once

#include <string>
#include <string_view>

namespace rules {

// Calls `each` with every character of `text`; a surrogate pair is one
// character, a lone surrogate one character of its own.
template <typename Each> void forEachCharacter(std::u16string_view text, Each each)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            each(static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
            ++i;
        } else {
            each(static_cast<char32_t>(unit));
        }
    }
}

// Appends `c` to `text`: one unit, or a surrogate pair beyond the Basic
// Multilingual Plane.
inline void appendCharacter(std::u16string &text, char32_t c)
{
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
    } else {
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

} // namespace rules
