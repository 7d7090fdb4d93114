// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// Windows 10 asks a per-monitor-aware window for its size at a new DPI with
// this message; the headers declare it only to programs built for Windows 10,
// and lanwake is built for Windows 7, where the message never comes.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

#include "win/ttimer.h"

#include <exception>
#include <string>

class TApplication;

// lanwake's one window, made from the table in form1layout.h and scaled to
// the DPI of the monitor it is on. The mode is
// never stored: it is read from CheckBox1 and from whether Timer1 runs.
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
    // The window's messages (win/tform1.cpp).
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void SendToEdit1Address();
    // The controls, made from the table and laid out (win/tform1controls.cpp).
    void CreateControls(HINSTANCE instance);
    // Places the controls and sets their font for `dpi`, then puts the
    // window at `place`, its outer rectangle.
    void LayOut(UINT dpi, const RECT &place);
    // The keyboard (win/tform1keyboard.cpp). Answers the messages of the
    // focus and the default button; false for any other, and where Windows'
    // own handling is to follow.
    bool HandleKeyboardMessage(UINT message, WPARAM wParam, LRESULT &result);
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
