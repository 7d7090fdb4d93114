// SPDX-License-Identifier: MIT
#include "rules/formrules.h"

#include "rules/utf16.h"

#include <algorithm>

namespace rules {
namespace {

// A blank, around the address or the period: codes 0 to 32 (the space and
// the control characters, as the address's own rule has it), and Unicode's
// other White_Space characters, all of them in the Basic Multilingual Plane:
// a text pasted from a web page or typed with an input method brings the
// no-break space or the ideographic space, which a user can't tell from a
// space.
bool isBlank(char16_t c)
{
    return c <= 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string_view trimBlanks(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<int> repeatInterval(std::u16string_view text)
{
    text = trimBlanks(text);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;

    long long ms = 0;
    for (const char16_t digit : text) {
        ms = ms * 10 + (digit - u'0');
        if (ms > kMaximumInterval) // before it can overflow
            return std::nullopt;
    }
    if (ms < kMinimumInterval)
        return std::nullopt;
    return static_cast<int>(ms);
}

std::u16string titleFor(std::u16string_view fileName, char32_t (*toLower)(char32_t))
{
    std::u16string title;
    bool first = true;
    forEachCharacter(fileName.substr(0, fileName.find(u'.')), [&](char32_t c) {
        appendCharacter(title, first ? c : toLower(c));
        first = false;
    });
    return title;
}

std::u16string errorText(std::u16string_view message)
{
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}

std::string addressBytes(std::u16string_view text)
{
    std::string bytes;
    forEachCharacter(trimBlanks(text), [&](char32_t c) { bytes += c <= 0xFF ? static_cast<char>(c) : '?'; });
    return bytes;
}

} // namespace rules
