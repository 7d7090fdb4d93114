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
// Its style: a window with a caption, a frame that can be sized, and the
// system menu with minimise and maximise.
inline constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;

enum ControlId : int { kEdit1 = 101, kButton1, kCheckBox1, kEdit2 };

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

inline constexpr ControlLayout kControls[] = {
    {L"Edit1", kEdit1, L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 8, 8, 201, 21, L"00-1e-ec-0c-d3-13"},
    {L"Button1", kButton1, L"BUTTON", kChild | BS_PUSHBUTTON, 0, 224, 8, 89, 65, L"Send"},
    {L"CheckBox1", kCheckBox1, L"BUTTON", kChild | BS_AUTOCHECKBOX, 0, 8, 48, 89, 25, L"CheckBox1"},
    {L"Edit2", kEdit2, L"EDIT", kChild | ES_AUTOHSCROLL | WS_DISABLED, WS_EX_CLIENTEDGE, 120, 48, 89, 21, L"3000"},
};

// What screen readers read of the controls beyond what they show, in the
// Linux window's words. A name is for a control that shows none: a static
// text just before a control in the window order names it, as Windows' own
// accessibility objects (MSAA) look back from a control for one, and so do
// Wine's. These labels take no room (0 x 0), so the window looks as it did:
// Windows names a control from a label that is not seen on the screen, but
// Wine 8 only from one with WS_VISIBLE, so they keep that style. A
// description is given by DescribeForScreenReaders (win/describe.h).
struct AccessibleText {
    int control; // the id of the control
    const wchar_t *name; // or nullptr: the control's own text names it
    const wchar_t *description; // or nullptr
};

inline constexpr AccessibleText kAccessibleTexts[] = {
    {kEdit1, L"MAC address", nullptr},
    {kCheckBox1, nullptr, L"Repeat mode: send the packet again at every period until stopped"},
    {kEdit2, L"Repeat period in milliseconds",
     L"Time between packets in repeat mode, from 1000 to 86400000 milliseconds (one second to one day)"},
};

// The DPI the table is drawn at.
inline constexpr UINT kBaseDpi = 96;

// A length of the table at `dpi`, rounded to the nearest pixel.
inline int Scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

// Timer1's period until Start sets one.
inline constexpr UINT kTimer1DefaultInterval = 1000; // ms

} // namespace form1
