// SPDX-License-Identifier: MIT
#include "win/dpi.h"

#include "rules/formrules.h"
#include "win/form1layout.h"

namespace {

// A function of user32.dll looked up by name: nullptr where this Windows
// has none (win/dpi.h).
template <typename Function> Function User32Function(const char *name)
{
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void *>(found));
}
using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);

} // namespace

UINT SystemDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : form1::kBaseDpi;
}

UINT DpiOf(HWND window)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return SystemDpi();
}

SIZE FrameAt(UINT dpi)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    if (adjustForDpi && adjustForDpi(&rect, form1::kFormStyle, FALSE, 0, dpi))
        return {rect.right - rect.left, rect.bottom - rect.top};
    // Without it the process knows the system's DPI alone, and Windows
    // draws frames at that DPI.
    ::AdjustWindowRectEx(&rect, form1::kFormStyle, FALSE, 0);
    const UINT system = SystemDpi();
    return {::MulDiv(rect.right - rect.left, static_cast<int>(dpi), static_cast<int>(system)),
            ::MulDiv(rect.bottom - rect.top, static_cast<int>(dpi), static_cast<int>(system))};
}

SIZE FormSizeAt(UINT dpi)
{
    const form1::WindowLayout &form = form1::kForm1;
    const SIZE base = FrameAt(form1::kBaseDpi);
    const SIZE frame = FrameAt(dpi);
    return {form1::Scaled(form.width - base.cx, dpi) + frame.cx, form1::Scaled(form.height - base.cy, dpi) + frame.cy};
}

RECT FormPlaceAt(UINT dpi)
{
    const form1::WindowLayout &form = form1::kForm1;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    monitor.rcMonitor = monitor.rcWork = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::GetMonitorInfoW(::MonitorFromPoint({form.left, form.top}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const SIZE size = FormSizeAt(dpi);
    const RECT &work = monitor.rcWork;
    const int left = rules::fitSpan(monitor.rcMonitor.left + form1::Scaled(form.left - monitor.rcMonitor.left, dpi),
                                   size.cx, work.left, work.right);
    const int top = rules::fitSpan(monitor.rcMonitor.top + form1::Scaled(form.top - monitor.rcMonitor.top, dpi),
                                  size.cy, work.top, work.bottom);
    return {left, top, left + size.cx, top + size.cy};
}

void EnableFrameScaling(HWND window)
{
    static const auto enableFrameScaling =
        User32Function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
    if (enableFrameScaling)
        enableFrameScaling(window);
}
