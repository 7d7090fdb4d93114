// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>

// Timer1: a window timer on a hidden window of its own, made with it, so
// that it needs nothing of Form1's. Its ticks come wherever messages are
// dispatched, in a box's loop as in the main one, and call onTimer.
class TTimer {
public:
    TTimer(HINSTANCE instance, UINT interval, std::function<void()> onTimer);
    ~TTimer();
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    UINT Interval; // ms
    bool Enabled() const { return m_enabled; }
    // Setting it starts a fresh period; a timer that Windows will not start
    // throws and stays stopped. Clearing it stops the timer.
    void SetEnabled(bool enabled);
    // The hidden window the ticks go to.
    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> m_onTimer;
    HWND m_window = nullptr;
    bool m_enabled = false;
};
