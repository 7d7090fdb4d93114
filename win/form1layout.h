// SPDX-License-Identifier: MIT
// Form1 as data: the window and its controls with their places, texts and
// first states, the controls in tab order. Places are pixels at 96 pixels per
// inch (100 % scaling); those of the controls are within the window's client
// area. TForm1 makes the window from this table and from nothing else, scaled
// to the DPI of the monitor it is on (Scaled).
#pragma once

#include <windows.h>

namespace form1 {

struct WindowLayout {
    const wchar_t *caption;
    int left, top, width, height; // outer: frame and caption included, at 96 DPI
    const wchar_t *fontFace;
    int fontHeight; // negative: character height in pixels at 96 DPI
};

struct ControlLayout {
    const wchar_t *name;
    int id; // the control's id, which its notifications carry
    const wchar_t *windowClass;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;
    const wchar_t *text;
};

inline constexpr WindowLayout kForm1 = {L"Form1", 470, 289, 374, 119, L"MS Sans Serif", -11}; // 8 point

enum ControlId : int { kEdit1 = 101, kButton1, kCheckBox1, kEdit2 };

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

inline constexpr ControlLayout kControls[] = {
    {L"Edit1", kEdit1, L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 8, 8, 201, 21, L"00-1e-ec-0c-d3-13"},
    {L"Button1", kButton1, L"BUTTON", kChild | BS_PUSHBUTTON, 0, 224, 8, 89, 65, L"Send"},
    {L"CheckBox1", kCheckBox1, L"BUTTON", kChild | BS_AUTOCHECKBOX, 0, 8, 48, 89, 25, L"CheckBox1"},
    {L"Edit2", kEdit2, L"EDIT", kChild | ES_AUTOHSCROLL | WS_DISABLED, WS_EX_CLIENTEDGE, 120, 48, 89, 21, L"3000"},
};

// The DPI the table is drawn at.
inline constexpr UINT kBaseDpi = 96;

// A length of the table at `dpi`, rounded to the nearest pixel.
inline int Scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

// Timer1's period until Start sets one.
inline constexpr UINT kTimer1DefaultInterval = 1000; // ms

} // namespace form1
