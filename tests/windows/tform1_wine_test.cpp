// SPDX-License-Identifier: MIT
// TForm1, a real window under Wine (on Xvfb), in the test's own process.
// When its monitor's DPI changes: Wine gives every monitor the same DPI and
// never moves a window between two, so the test sends the window what Windows
// sends then: WM_GETDPISCALEDSIZE for the size it will take, and WM_DPICHANGED
// with the rectangle Windows suggests. And when Timer1 will not start.
#include "tests/windows/windows10.h"
#include "win/dpi.h"
#include "win/form1layout.h"
#include "win/tapplication.h"
#include "win/text.h"
#include "win/tform1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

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


// Every message box this thread opens while it lives is closed with OK as
// soon as it is active, and its text kept.
class BoxCloser {
public:
    BoxCloser() : m_hook(::SetWindowsHookExW(WH_CBT, closeBox, nullptr, ::GetCurrentThreadId())) { s_texts.clear(); }
    ~BoxCloser() { ::UnhookWindowsHookEx(m_hook); }
    bool hooked() const { return m_hook; }
    static const std::vector<std::wstring> &texts() { return s_texts; }

private:
    static LRESULT CALLBACK closeBox(int code, WPARAM wParam, LPARAM lParam)
    {
        const HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        if (code == HCBT_ACTIVATE && ::GetClassNameW(window, className, 16) &&
            std::wstring_view(className) == L"#32770") {
            s_texts.push_back(WindowText(::GetDlgItem(window, 0xFFFF)));
            ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline std::vector<std::wstring> s_texts;
    HHOOK m_hook;
};

// A timer that Windows will not start: Timer1's window destroyed from
// outside, so that the real SetTimer fails. Start shows it in the error box,
// like any other error, and the window stays in repeat mode, stopped.
TEST(Form1Timer, ATimerThatWillNotStartIsAnErrorAndButton1StaysStart)
{
    // The quit an earlier window left on closing would end the boxes' loops.
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    TApplication application{::GetModuleHandleW(nullptr)};
    TForm1 form{application};
    form.Show(SW_SHOWNORMAL);
    ::SendMessageW(form.CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
    form.CheckBox1Click();
    ASSERT_EQ(WindowText(form.Button1), L"Start");

    // A timer that starts: Stop, then Start again.
    form.Button1Click();
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(WindowText(form.Button1), L"Stop");
    form.Button1Click();
    EXPECT_FALSE(form.Timer1.Enabled());
    EXPECT_EQ(WindowText(form.Button1), L"Start");

    ASSERT_TRUE(::DestroyWindow(form.Timer1.Handle()));
    const BoxCloser closer;
    ASSERT_TRUE(closer.hooked());
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press + 1);
        form.Button1Click();
        EXPECT_FALSE(form.Timer1.Enabled());
        EXPECT_EQ(WindowText(form.Button1), L"Start");
        EXPECT_EQ(::IsWindowEnabled(form.Edit2), TRUE);
    }
    EXPECT_EQ(BoxCloser::texts(), (std::vector<std::wstring>{L"Cannot start the timer.", L"Cannot start the timer."}));
}

} // namespace
