// SPDX-License-Identifier: MIT
// Form1's size and place at a DPI, and the DPI of a window. What Windows 10
// (version 1607 and later) has for per-monitor DPI is looked up when the
// program runs: lanwake.exe also runs on Windows 7, whose loader would refuse
// a program that imports it. Without it, every monitor has the system's DPI.
#pragma once

#include <windows.h>

// Windows 10 asks a per-monitor-aware window for its size at a new DPI with
// this message; the headers declare it only to programs built for Windows 10,
// and lanwake is built for Windows 7, where the message never comes.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The system's DPI: the DPI of every monitor where Windows knows no other.
UINT SystemDpi();

// The DPI of the monitor `window` is on.
UINT DpiOf(HWND window);

// The room Form1's frame and caption take at `dpi`, beyond its client area.
SIZE FrameAt(UINT dpi);

// Form1's outer size at `dpi`. The table's outer size holds at 96 DPI; at
// any other, the client area inside it is scaled, and the frame is the one
// Windows draws at that DPI, which need not grow in proportion.
SIZE FormSizeAt(UINT dpi);

// Where Form1 opens at `dpi`: the table's place, scaled from the corner of
// the monitor it is on (the primary one, whose corner is 0, 0), and then
// moved just enough for the whole window to lie in that monitor's work area.
RECT FormPlaceAt(UINT dpi);

// Called for a window that is being made (WM_NCCREATE): Windows 10 before
// version 1703 scales the frame of a window that follows its monitor's DPI
// only when asked; later ones always do, and earlier ones have no such DPI.
void EnableFrameScaling(HWND window);
