// SPDX-License-Identifier: MIT
// TForm1: the window made, its events (Button1Click, CheckBox1Click,
// Timer1Timer) and the dispatch of its messages; its controls are in
// win/tform1controls.cpp, its keyboard in win/tform1keyboard.cpp.
#include "win/tform1.h"

#include "rules/form1mode.h"
#include "rules/formrules.h"
#include "wake/sendmagicpacket.h"
#include "win/dpi.h"
#include "win/form1class.h"
#include "win/form1layout.h"
#include "win/tapplication.h"
#include "win/text.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Handlers end with a catch for everything: an error leaves the handler's
// body and goes to the error box, and never unwinds through Windows' own
// code. The mode stays as it was when the error came.

TForm1::TForm1(TApplication &application)
    : Timer1(application.Instance(), form1::kTimer1DefaultInterval, [this] { Timer1Timer(); }),
      m_application(application)
{
    const HINSTANCE instance = application.Instance();
    RegisterForm1Class(instance, &TForm1::WindowProc);

    // Made at the table's place, then laid out for the DPI of the monitor
    // that place is on.
    const form1::WindowLayout &form = form1::kForm1;
    Handle = ::CreateWindowExW(0, kForm1Class, form.caption, form1::kFormStyle, form.left, form.top, form.width,
                               form.height, nullptr, nullptr, instance, this);
    if (!Handle)
        throw std::runtime_error("Cannot create the window.");
    application.SetMainForm(Handle);

    CreateControls(instance);
    m_focus = Edit1;
    const UINT dpi = DpiOf(Handle);
    LayOut(dpi, FormPlaceAt(dpi));
}

TForm1::~TForm1()
{
    if (::IsWindow(Handle))
        ::DestroyWindow(Handle);
    if (m_font)
        ::DeleteObject(m_font);
}

void TForm1::Show(int showCommand)
{
    ::ShowWindow(Handle, showCommand);
    ::UpdateWindow(Handle); // activated, Form1 gives the focus to Edit1 (OnActivate)
}

namespace {

void SendToAddressIn(HWND edit) { wake::SendMagicPacket(rules::addressBytes(Utf16(WindowText(edit)))); }

// Form1's controls and Timer1, as the modes' rule reads and changes them
// (rules/form1mode.h).
struct ModeControls {
    TForm1 &form;
    TApplication &application;

    bool checked() const { return ::SendMessageW(form.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool running() const { return form.Timer1.Enabled(); }
    std::u16string edit2Text() const { return std::u16string(Utf16(WindowText(form.Edit2))); }
    void sendNow() { SendToAddressIn(form.Edit1); }
    void startTimer(int period)
    {
        form.Timer1.Interval = static_cast<UINT>(period);
        form.Timer1.SetEnabled(true); // may refuse
    }
    void stopTimer() { form.Timer1.SetEnabled(false); }
    void setEdit2Enabled(bool enabled) { ::EnableWindow(form.Edit2, enabled ? TRUE : FALSE); }
    void setCaption(std::u16string_view text) { ::SetWindowTextW(form.Button1, Wide(text).c_str()); }
    void endQuietTime() { application.EndQuietTime(); }
};

} // namespace

void TForm1::Button1Click()
try {
    ModeControls controls{*this, m_application};
    rules::form1Handle(rules::Form1Event::Button1Click, controls);
} catch (...) {
    ShowError(std::current_exception());
}

void TForm1::CheckBox1Click()
{
    ModeControls controls{*this, m_application};
    rules::form1Handle(rules::Form1Event::CheckBox1Click, controls);
}

void TForm1::Timer1Timer()
try {
    SendToAddressIn(Edit1);
    ShowNotice(L"p");
} catch (...) {
    ShowError(std::current_exception());
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<TForm1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->Handle = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        EnableFrameScaling(window);
    } else if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    auto *form = reinterpret_cast<TForm1 *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Nothing may unwind into Windows: whatever a handler let through is
    // shown like any other error.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        form->ShowError(std::current_exception());
        return 0;
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DM_GETDEFID:
        return OnGetDefId();
    case DM_SETDEFID:
        return TRUE; // the default follows the focus; there is nothing to set
    case WM_ACTIVATE:
        // Activated while minimised, Form1 takes no focus: Windows' own
        // handling follows.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam))
            break;
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_ACTIVATEAPP:
        // Another program in front, or lanwake again: the boxes' business.
        m_application.ActivateApp(wParam != FALSE);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            const HWND control = reinterpret_cast<HWND>(lParam);
            if (control && control == Button1) {
                Button1Click();
                return 0;
            }
            if (control && control == CheckBox1) {
                CheckBox1Click();
                return 0;
            }
        }
        break;
    case WM_DPICHANGED:
        // Moved onto a monitor of another DPI, or that monitor's scaling
        // changed: the same layout at the new DPI, where Windows suggests.
        LayOut(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_GETDPISCALEDSIZE: {
        // The size the window will have at the new DPI, so that Windows
        // suggests a place for the window as it will be.
        *reinterpret_cast<SIZE *>(lParam) = FormSizeAt(static_cast<UINT>(wParam));
        return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
        // The check box and the disabled Edit2 sit on the window's button face.
        const HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE:
        // Whatever box is open, closing the window ends the program.
        m_application.Terminate();
        ::DestroyWindow(Handle);
        return 0;
    case WM_DESTROY:
        Timer1.SetEnabled(false);
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(Handle, message, wParam, lParam);
}
