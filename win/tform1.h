// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "win/ttimer.h"

#include <exception>
#include <string>

class TApplication;

// lanwake's one window, made from the table in form1layout.h and scaled to
// the DPI of the monitor it is on. The mode is never stored: it is read from
// CheckBox1 and from whether Timer1 runs, and what a click does in it is
// rules/form1mode.h's to decide.
//
//   single send      CheckBox1 unchecked  Edit2 disabled  "Send"   stopped
//   repeat, stopped  checked              enabled         "Start"  stopped
//   repeat, running  checked              enabled         "Stop"   running
class TForm1 {
public:
    explicit TForm1(TApplication &application);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    void Show(int showCommand);

    HWND Handle = nullptr;
    HWND Edit1 = nullptr;
    HWND Button1 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Edit2 = nullptr;
    TTimer Timer1;

    // Single send: sends one packet. Repeat mode: starts or stops Timer1.
    void Button1Click();
    // Switches between single send and repeat mode.
    void CheckBox1Click();
    // Each tick in repeat mode: sends one packet, then shows the notice "p".
    void Timer1Timer();

private:
    // The window's messages (win/tform1.cpp), each handed on to its
    // handler from one switch.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The controls, made from the table and laid out (win/tform1controls.cpp).
    void CreateControls(HINSTANCE instance);
    // Places the controls and sets their font for `dpi`, then puts the
    // window at `place`, its outer rectangle.
    void LayOut(UINT dpi, const RECT &place);
    // The keyboard (win/tform1keyboard.cpp): the default button (DM_GETDEFID),
    // and the focus as Form1 is left or comes back (WM_ACTIVATE, WM_SETFOCUS).
    LRESULT OnGetDefId() const;
    void OnActivate(bool active);
    void OnSetFocus();
    // The keyboard focus over a box or a switch to another window: kept
    // when Form1 is left, given back to the same control when it returns.
    void SaveFocus();
    HWND FocusTarget() const;
    void RestoreFocus();
    // The application's boxes, with the focus kept around them.
    void ShowNotice(const std::wstring &text);
    void ShowError(std::exception_ptr error);

    TApplication &m_application;
    HFONT m_font = nullptr;
    HWND m_focus = nullptr; // the control that last had the keyboard focus
};
