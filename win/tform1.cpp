// SPDX-License-Identifier: MIT
#include "win/tform1.h"

#include "wake/formrules.h"
#include "wake/sendmagicpacket.h"
#include "win/form1layout.h"
#include "win/resource.h"
#include "win/tapplication.h"

#include <stdexcept>
#include <string>

// Handlers end with a catch for everything: an error leaves the handler's
// body and goes to the error box, and never unwinds through Windows' own
// code. The mode stays as it was when the error came.

namespace {

constexpr wchar_t kWindowClass[] = L"lanwake.TForm1";

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string_view utf16(const std::wstring &text) { return {reinterpret_cast<const char16_t *>(text.data()), text.size()}; }

void registerWindowClass(HINSTANCE instance, WNDPROC windowProc)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (::GetClassInfoExW(instance, kWindowClass, &windowClass))
        return;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_LANWAKE));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_LANWAKE), IMAGE_ICON,
                                                           ::GetSystemMetrics(SM_CXSMICON),
                                                           ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass))
        throw std::runtime_error("Cannot register the window class.");
}

} // namespace

void TTimer::SetEnabled(bool enabled)
{
    if (enabled)
        ::SetTimer(m_owner, m_id, Interval, nullptr); // resets a running timer: a fresh period
    else
        ::KillTimer(m_owner, m_id);
    m_enabled = enabled;
}

TForm1::TForm1(TApplication &application)
    : Timer1(Handle, form1::kTimer1, form1::kTimer1DefaultInterval), m_application(application)
{
    const HINSTANCE instance = application.Instance();
    registerWindowClass(instance, &TForm1::WindowProc);

    const form1::WindowLayout &form = form1::kForm1;
    Handle = ::CreateWindowExW(0, kWindowClass, form.caption, WS_OVERLAPPEDWINDOW, form.left, form.top, form.width,
                               form.height, nullptr, nullptr, instance, this);
    if (!Handle)
        throw std::runtime_error("Cannot create the window.");
    application.SetMainWindow(Handle);

    m_font = ::CreateFontW(form.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           form.fontFace);
    ::SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);

    // Made in tab order, which is the order Tab walks them in.
    for (const form1::ControlLayout &entry : form1::kControls) {
        const HWND control = ::CreateWindowExW(entry.exStyle, entry.windowClass, entry.text, entry.style, entry.left,
                                               entry.top, entry.width, entry.height, Handle,
                                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance,
                                               nullptr);
        if (!control)
            throw std::runtime_error("Cannot create the window's controls.");
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        switch (entry.id) {
        case form1::kEdit1: Edit1 = control; break;
        case form1::kButton1: Button1 = control; break;
        case form1::kCheckBox1: CheckBox1 = control; break;
        case form1::kEdit2: Edit2 = control; break;
        }
    }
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
    ::UpdateWindow(Handle);
    ::SetFocus(Edit1);
}

void TForm1::SendToEdit1Address() { wake::SendMagicPacket(wake::AddressBytes(utf16(windowText(Edit1)))); }

void TForm1::Button1Click()
try {
    if (::SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        SendToEdit1Address();
    } else if (Timer1.Enabled()) {
        ::SetWindowTextW(Button1, L"Start");
        Timer1.SetEnabled(false);
    } else {
        const std::optional<int> interval = wake::RepeatInterval(utf16(windowText(Edit2)));
        if (!interval)
            throw std::runtime_error(wake::kIntervalRefusal); // nothing has changed yet
        ::SetWindowTextW(Button1, L"Stop");
        Timer1.Interval = static_cast<UINT>(*interval);
        Timer1.SetEnabled(true); // a fresh period: the first send is one period away
        m_application.EndQuietTime(); // and its first notice shows
    }
} catch (...) {
    m_application.ShowError(std::current_exception());
}

void TForm1::CheckBox1Click()
{
    if (::SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        ::EnableWindow(Edit2, TRUE);
        ::SetWindowTextW(Button1, L"Start");
    } else {
        ::EnableWindow(Edit2, FALSE);
        ::SetWindowTextW(Button1, L"Send");
        Timer1.SetEnabled(false);
    }
}

void TForm1::Timer1Timer()
try {
    SendToEdit1Address();
    m_application.ShowNotice(L"p");
} catch (...) {
    m_application.ShowError(std::current_exception());
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<TForm1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->Handle = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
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
        form->m_application.ShowError(std::current_exception());
        return 0;
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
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
    case WM_TIMER:
        if (wParam == form1::kTimer1 && Timer1.Enabled()) {
            Timer1Timer();
            return 0;
        }
        break;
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
