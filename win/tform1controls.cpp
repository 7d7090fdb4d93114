// SPDX-License-Identifier: MIT
// TForm1's controls: made from the table in win/form1layout.h, with what
// screen readers read of them, and laid out at a DPI.
#include "win/tform1.h"

#include "win/describe.h"
#include "win/form1layout.h"

#include <stdexcept>

namespace {

// Moves `window` to `place` (in its parent's client coordinates, or the
// screen's for a top-level window), unless it is there already: under Wine
// each move costs a round of messages and of the server's work even when
// nothing changes, and at 96 DPI the window and its controls are made where
// the table puts them.
void MoveUnlessThere(HWND window, HWND parent, const RECT &place)
{
    RECT now{};
    if (::GetWindowRect(window, &now)) {
        if (parent)
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&now), 2);
        if (::EqualRect(&now, &place))
            return;
    }
    ::SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void TForm1::CreateControls(HINSTANCE instance)
{
    // Made in tab order, which is the order Tab walks them in, each label
    // just before the control it names.
    for (const form1::ControlLayout &entry : form1::kControls) {
        if (entry.accessibleName &&
            !::CreateWindowExW(0, L"STATIC", entry.accessibleName, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, Handle,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)), instance, nullptr))
            throw std::runtime_error("Cannot create the window's controls.");
        const HWND control = ::CreateWindowExW(entry.exStyle, entry.windowClass, entry.text, entry.style, entry.left,
                                               entry.top, entry.width, entry.height, Handle,
                                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance,
                                               nullptr);
        if (!control)
            throw std::runtime_error("Cannot create the window's controls.");
        if (entry.checked)
            ::SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
        if (entry.accessibleDescription)
            DescribeForScreenReaders(control, entry.accessibleDescription);
        switch (entry.id) {
        case form1::kEdit1: Edit1 = control; break;
        case form1::kButton1: Button1 = control; break;
        case form1::kCheckBox1: CheckBox1 = control; break;
        case form1::kEdit2: Edit2 = control; break;
        }
    }
}

void TForm1::LayOut(UINT dpi, const RECT &place)
{
    const form1::WindowLayout &form = form1::kForm1;
    const HFONT font = ::CreateFontW(form1::Scaled(form.fontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, form.fontFace);
    // Without a new font the controls keep the one they have (at first, the
    // system's).
    if (font)
        ::SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const form1::ControlLayout &entry : form1::kControls) {
        const HWND control = ::GetDlgItem(Handle, entry.id);
        if (font)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const int left = form1::Scaled(entry.left, dpi);
        const int top = form1::Scaled(entry.top, dpi);
        MoveUnlessThere(control, Handle,
                        {left, top, left + form1::Scaled(entry.width, dpi), top + form1::Scaled(entry.height, dpi)});
        ::InvalidateRect(control, nullptr, TRUE);
    }
    if (font) {
        if (m_font)
            ::DeleteObject(m_font);
        m_font = font;
    }
    // The window moves last: a move onto a monitor of another DPI lays the
    // window out again, from the start, for that DPI.
    MoveUnlessThere(Handle, nullptr, place);
}
