// SPDX-License-Identifier: MIT
// Descriptions for screen readers. Windows' own accessibility objects for
// its standard controls (MSAA's proxies) give a control's name, role, state
// and value, but no description; Dynamic Annotation, which would add one,
// is missing where lanwake has been run (Wine). So a described control is
// subclassed, and when a screen reader asks it for its accessible object
// (WM_GETOBJECT), it gets Windows' own object wrapped in one that gives the
// description and passes everything else on, as Windows' documentation of
// the alternatives to Dynamic Annotation lays out.
//
// What this needs of Windows (oleacc.dll, ole32.dll, oleaut32.dll) is loaded
// when a screen reader first asks: lanwake.exe imports none of it, and a
// start without a screen reader loads none of it.
#pragma once

#include <windows.h>

// Gives `control` the description `text` (static: it is used as long as the
// control lives). Without the DLLs above, the control is as it was.
void DescribeForScreenReaders(HWND control, const wchar_t *text);
