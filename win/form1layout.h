// SPDX-License-Identifier: MIT
// Form1 as data: the window and its controls with their places, texts and
// first states, the controls in tab order. Places are pixels at 96 pixels per
// inch (100 % scaling); those of the controls are within the window's client
// area. TForm1 makes the window from this table and from nothing else, scaled
// to the DPI of the monitor it is on (Scaled).
//
// The window's place and size, its caption and its controls are the Qt
// window's, read from ui/tform1.ui as the build starts (cmake/form1ui.cmake
// writes them into form1ui.h); this file adds what only Windows has, keyed
// by the Qt class and the object name: the window classes and styles, the
// control ids, and the font as Windows names it.
#pragma once

#include <windows.h>

#include "form1ui.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace form1 {

struct WindowLayout {
    const wchar_t *caption;
    int left, top, width, height; // outer: frame and caption included, at 96 DPI
    const wchar_t *fontFace;
    int fontHeight; // negative: character height in pixels at 96 DPI
};

// What screen readers read of a control beyond what it shows, in the Linux
// window's words. A name is for a control that shows none: a static text
// just before a control in the window order names it, as Windows' own
// accessibility objects (MSAA) look back from a control for one, and so do
// Wine's. These labels take no room (0 x 0), so the window looks as it did:
// Windows names a control from a label that is not seen on the screen, but
// Wine 8 only from one with WS_VISIBLE, so they keep that style. A
// description is given by DescribeForScreenReaders (win/describe.h).
struct ControlLayout {
    const wchar_t *name;
    int id; // the control's id, which its notifications carry
    const wchar_t *windowClass;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height;
    const wchar_t *text;
    bool checked;
    const wchar_t *accessibleName;        // or nullptr: the control's own text names it
    const wchar_t *accessibleDescription; // or nullptr
};

inline constexpr WindowLayout kForm1 = {form1ui::kCaption, form1ui::kWindow.left, form1ui::kWindow.top,
                                        form1ui::kWindow.width, form1ui::kWindow.height,
                                        L"MS Sans Serif", -11}; // 8 point
// Its style: a window with a caption, a frame that can be sized, and the
// system menu with minimise and maximise.
inline constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;

enum ControlId : int { kEdit1 = 101, kButton1, kCheckBox1, kEdit2 };

// The control ids, by object name.
struct NamedId {
    const wchar_t *name;
    int id;
};
inline constexpr NamedId kControlIds[] = {
    {L"Edit1", kEdit1},
    {L"Button1", kButton1},
    {L"CheckBox1", kCheckBox1},
    {L"Edit2", kEdit2},
};

inline constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Each Qt class as Windows draws it. On Windows a push button is the default
// button while it has the focus (TForm1::OnGetDefId), so that Return presses
// it: that is Qt's autoDefault, which tform1.ui must give every push button
// and nothing else.
struct ControlClass {
    const char *qtClass;
    const wchar_t *windowClass;
    DWORD style;
    DWORD exStyle;
};
inline constexpr ControlClass kControlClasses[] = {
    {"QLineEdit", L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {"QPushButton", L"BUTTON", kChild | BS_PUSHBUTTON, 0},
    {"QCheckBox", L"BUTTON", kChild | BS_AUTOCHECKBOX, 0},
};

namespace detail {

// Called only where tform1.ui names what this file does not have: the
// build stops there, naming the function.
int noControlIdForThisObjectName();
const ControlClass &noWindowsClassForThisQtClass();
bool pushButtonsAreTheDefaultWhileFocusedOnly();

constexpr int idOf(const wchar_t *name)
{
    for (const NamedId &entry : kControlIds) {
        if (std::wstring_view(entry.name) == name)
            return entry.id;
    }
    return noControlIdForThisObjectName();
}

constexpr const ControlClass &classOf(const char *qtClass)
{
    for (const ControlClass &entry : kControlClasses) {
        if (std::string_view(entry.qtClass) == qtClass)
            return entry;
    }
    return noWindowsClassForThisQtClass();
}

constexpr ControlLayout layoutOf(const form1ui::Control &control)
{
    const ControlClass &drawn = classOf(control.qtClass);
    if (control.autoDefault != (std::string_view(control.qtClass) == "QPushButton"))
        pushButtonsAreTheDefaultWhileFocusedOnly();
    return {control.name,
            idOf(control.name),
            drawn.windowClass,
            drawn.style | (control.enabled ? 0 : WS_DISABLED),
            drawn.exStyle,
            control.left,
            control.top,
            control.width,
            control.height,
            control.text ? control.text : L"",
            control.checked,
            control.accessibleName,
            control.accessibleDescription};
}

template <std::size_t... I> constexpr auto layoutsOf(std::index_sequence<I...>)
{
    return std::array<ControlLayout, sizeof...(I)>{layoutOf(form1ui::kControls[I])...};
}

} // namespace detail

// The controls, in tab order.
inline constexpr auto kControls = detail::layoutsOf(std::make_index_sequence<std::size(form1ui::kControls)>());

// The DPI the table is drawn at.
inline constexpr UINT kBaseDpi = 96;

// A length of the table at `dpi`, rounded to the nearest pixel.
inline int Scaled(int pixels, UINT dpi) { return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

// Timer1's period until Start sets one.
inline constexpr UINT kTimer1DefaultInterval = 1000; // ms

} // namespace form1
