// SPDX-License-Identifier: MIT
// What Windows 10 has for per-monitor DPI and the Windows tests call
// directly: they run only under Wine, which has it. lanwake is built against
// the headers of Windows 7, the oldest Windows it runs on, which declare
// none of it; lanwake.exe itself looks these up when it runs.
#pragma once

#include <windows.h>

extern "C" {
WINUSERAPI UINT WINAPI GetDpiForWindow(HWND window);
WINUSERAPI UINT WINAPI GetDpiForSystem();
WINUSERAPI BOOL WINAPI AdjustWindowRectExForDpi(RECT *rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
WINUSERAPI BOOL WINAPI SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);
}
