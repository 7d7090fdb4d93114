// SPDX-License-Identifier: MIT
// Form1's window class: what every window of it shares (the icon, the
// cursor, the button-face background) and the procedure its messages go to.
#pragma once

#include <windows.h>

inline constexpr wchar_t kForm1Class[] = L"lanwake.TForm1";

// Registers the class for `instance` with `windowProc`, once: a class
// already registered stays as it is. Throws where Windows refuses it.
void RegisterForm1Class(HINSTANCE instance, WNDPROC windowProc);
