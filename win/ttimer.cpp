// SPDX-License-Identifier: MIT
#include "win/ttimer.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr wchar_t kTimerWindowClass[] = L"lanwake.TTimer";
constexpr UINT_PTR kTimerId = 1; // the one timer of its window

} // namespace

TTimer::TTimer(HINSTANCE instance, UINT interval, std::function<void()> onTimer)
    : Interval(interval), m_onTimer(std::move(onTimer))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!::GetClassInfoExW(instance, kTimerWindowClass, &windowClass)) {
        windowClass.lpfnWndProc = &TTimer::WindowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kTimerWindowClass;
        if (!::RegisterClassExW(&windowClass))
            throw std::runtime_error("Cannot register the timer's window class.");
    }
    // A message-only window: never shown, never among the desktop's windows.
    m_window = ::CreateWindowExW(0, kTimerWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!m_window)
        throw std::runtime_error("Cannot create the timer.");
}

TTimer::~TTimer()
{
    if (m_window)
        ::DestroyWindow(m_window);
}

void TTimer::SetEnabled(bool enabled)
{
    if (!enabled) {
        if (m_window)
            ::KillTimer(m_window, kTimerId);
        m_enabled = false;
        return;
    }
    // A timer already running starts a fresh period. Without its window
    // (destroyed from outside), SetTimer would make a timer of the thread's
    // that ticks nowhere: that is a failure too.
    if (!m_window || !::SetTimer(m_window, kTimerId, Interval, nullptr)) {
        m_enabled = false;
        throw std::runtime_error("Cannot start the timer.");
    }
    m_enabled = true;
}

LRESULT CALLBACK TTimer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    } else if (message == WM_NCDESTROY) {
        if (auto *timer = reinterpret_cast<TTimer *>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            timer->m_window = nullptr;
            timer->m_enabled = false;
        }
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    } else if (message == WM_TIMER && wParam == kTimerId) {
        // A tick already queued when the timer stopped is dropped.
        auto *timer = reinterpret_cast<TTimer *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (timer && timer->m_enabled && timer->m_onTimer)
            timer->m_onTimer();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}
