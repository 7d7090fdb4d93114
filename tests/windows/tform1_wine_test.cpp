// SPDX-License-Identifier: MIT
// TForm1 when its monitor's DPI changes, a real window under Wine (on Xvfb).
// Wine gives every monitor the same DPI and never moves a window between
// two, so the test sends the window what Windows sends then: WM_GETDPISCALEDSIZE
// for the size it will take, and WM_DPICHANGED with the rectangle Windows
// suggests.
#include "tests/windows/windows10.h"
#include "win/form1layout.h"
#include "win/tapplication.h"
#include "win/tform1.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct Place {
    LONG left, top, width, height;
    bool operator==(const Place &) const = default;
};

void PrintTo(const Place &p, std::ostream *os) { *os << p.width << 'x' << p.height << " at " << p.left << ',' << p.top; }

Place outerOf(HWND window)
{
    RECT rect;
    ::GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// A control's place in its window's client area.
Place placeOf(HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SIZE clientOf(HWND window)
{
    RECT rect;
    ::GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}

LONG fontHeightOf(HWND control)
{
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfHeight;
}

SIZE frameAt(UINT dpi)
{
    RECT rect{0, 0, 0, 0};
    ::AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class Form1Dpi : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // What lanwake.exe's manifest declares.
        ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }

    // Every control at the table's place and with the table's font, at `dpi`.
    void expectLaidOutAt(UINT dpi)
    {
        for (const form1::ControlLayout &entry : form1::kControls) {
            SCOPED_TRACE(testing::Message() << "control " << entry.id << " at " << dpi << " DPI");
            const HWND control = ::GetDlgItem(form.Handle, entry.id);
            ASSERT_TRUE(control);
            EXPECT_EQ(placeOf(control), (Place{form1::Scaled(entry.left, dpi), form1::Scaled(entry.top, dpi),
                                               form1::Scaled(entry.width, dpi), form1::Scaled(entry.height, dpi)}));
            EXPECT_EQ(fontHeightOf(control), form1::Scaled(form1::kForm1.fontHeight, dpi));
        }
    }

    TApplication application{::GetModuleHandleW(nullptr)};
    TForm1 form{application};
};

TEST_F(Form1Dpi, LaysItselfOutAgainAtTheSuggestedRectangle)
{
    const UINT start = ::GetDpiForWindow(form.Handle);
    ASSERT_EQ(start, 96u) << "the prefix is not at 96 DPI";
    EXPECT_EQ(outerOf(form.Handle), (Place{470, 289, 374, 119}));
    expectLaidOutAt(96);
    const SIZE client96 = clientOf(form.Handle);

    // Onto a monitor at 150 %, then 200 %, and back to 100 %.
    for (const UINT dpi : {144u, 192u, 96u}) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        // The size the window asks for: its client area scaled, in the frame
        // Windows draws at that DPI.
        SIZE size{};
        EXPECT_TRUE(::SendMessageW(form.Handle, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)));
        const SIZE frame = frameAt(dpi);
        EXPECT_EQ(size.cx - frame.cx, ::MulDiv(client96.cx, static_cast<int>(dpi), 96));
        EXPECT_EQ(size.cy - frame.cy, ::MulDiv(client96.cy, static_cast<int>(dpi), 96));

        // Windows' suggestion is where the window goes, whatever its size.
        const RECT suggested{100, 50, 100 + size.cx, 50 + size.cy};
        ::SendMessageW(form.Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(outerOf(form.Handle), (Place{100, 50, size.cx, size.cy}));
        expectLaidOutAt(dpi);
    }
    EXPECT_EQ(clientOf(form.Handle).cx, client96.cx);
    EXPECT_EQ(clientOf(form.Handle).cy, client96.cy);
}

} // namespace
