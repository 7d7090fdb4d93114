// SPDX-License-Identifier: MIT
// Text between Windows and the rules: Windows holds text as wchar_t, 16-bit
// UTF-16 units there, and the rules take and give std::u16string; what()
// of an exception is in the system's ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// A view of `text` as the rules take it; it lives as long as `text`.
inline std::u16string_view Utf16(const std::wstring &text)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return {reinterpret_cast<const char16_t *>(text.data()), text.size()};
}

// The rules' text, as Windows takes it.
inline std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }

// Text in the system's ANSI code page.
std::wstring FromAnsi(const char *text);

// What `window` shows: a control's text, a window's caption.
std::wstring WindowText(HWND window);
