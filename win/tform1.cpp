// SPDX-License-Identifier: MIT
#include "win/tform1.h"

#include "rules/formrules.h"
#include "wake/sendmagicpacket.h"
#include "win/describe.h"
#include "win/form1layout.h"
#include "win/resource.h"
#include "win/tapplication.h"
#include "win/text.h"

#include <stdexcept>
#include <string>
#include <utility>

// Handlers end with a catch for everything: an error leaves the handler's
// body and goes to the error box, and never unwinds through Windows' own
// code. The mode stays as it was when the error came.

namespace {

constexpr wchar_t kWindowClass[] = L"lanwake.TForm1";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;

// What Windows 10 (version 1607 and later) has for per-monitor DPI, looked up
// when the program runs: lanwake.exe also runs on Windows 7, whose loader
// would refuse a program that imports them.
template <typename Function> Function User32Function(const char *name)
{
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void *>(found));
}
using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);

// The system's DPI: the DPI of every monitor where Windows knows no other.
UINT SystemDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : form1::kBaseDpi;
}

// The DPI of the monitor `window` is on.
UINT DpiOf(HWND window)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return SystemDpi();
}

// The room Form1's frame and caption take at `dpi`, beyond its client area.
SIZE FrameAt(UINT dpi)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, 0, 0};
    if (adjustForDpi && adjustForDpi(&rect, kFormStyle, FALSE, 0, dpi))
        return {rect.right - rect.left, rect.bottom - rect.top};
    // Without it the process knows the system's DPI alone, and Windows
    // draws frames at that DPI.
    ::AdjustWindowRectEx(&rect, kFormStyle, FALSE, 0);
    const UINT system = SystemDpi();
    return {::MulDiv(rect.right - rect.left, static_cast<int>(dpi), static_cast<int>(system)),
            ::MulDiv(rect.bottom - rect.top, static_cast<int>(dpi), static_cast<int>(system))};
}

// Form1's outer size at `dpi`. The table's outer size holds at 96 DPI; at
// any other, the client area inside it is scaled, and the frame is the one
// Windows draws at that DPI, which need not grow in proportion.
SIZE FormSizeAt(UINT dpi)
{
    const form1::WindowLayout &form = form1::kForm1;
    const SIZE base = FrameAt(form1::kBaseDpi);
    const SIZE frame = FrameAt(dpi);
    return {form1::Scaled(form.width - base.cx, dpi) + frame.cx, form1::Scaled(form.height - base.cy, dpi) + frame.cy};
}

// Where Form1 opens at `dpi`: the table's place, scaled from the corner of
// the monitor it is on (the primary one, whose corner is 0, 0), and then
// moved just enough for the whole window to lie in that monitor's work area.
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

void RegisterWindowClass(HINSTANCE instance, WNDPROC windowProc)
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

constexpr wchar_t kTimerWindowClass[] = L"lanwake.TTimer";
constexpr UINT_PTR kTimerId = 1; // the one timer of its window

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

TForm1::TForm1(TApplication &application)
    : Timer1(application.Instance(), form1::kTimer1DefaultInterval, [this] { Timer1Timer(); }),
      m_application(application)
{
    const HINSTANCE instance = application.Instance();
    RegisterWindowClass(instance, &TForm1::WindowProc);

    // Made at the table's place, then laid out for the DPI of the monitor
    // that place is on.
    const form1::WindowLayout &form = form1::kForm1;
    Handle = ::CreateWindowExW(0, kWindowClass, form.caption, kFormStyle, form.left, form.top, form.width,
                               form.height, nullptr, nullptr, instance, this);
    if (!Handle)
        throw std::runtime_error("Cannot create the window.");
    application.SetMainForm(Handle);

    // Made in tab order, which is the order Tab walks them in, each label
    // just before the control it names.
    for (const form1::ControlLayout &entry : form1::kControls) {
        const form1::AccessibleText *accessible = nullptr;
        for (const form1::AccessibleText &text : form1::kAccessibleTexts) {
            if (text.control == entry.id)
                accessible = &text;
        }
        if (accessible && accessible->name &&
            !::CreateWindowExW(0, L"STATIC", accessible->name, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0, Handle,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)), instance, nullptr))
            throw std::runtime_error("Cannot create the window's controls.");
        const HWND control = ::CreateWindowExW(entry.exStyle, entry.windowClass, entry.text, entry.style, entry.left,
                                               entry.top, entry.width, entry.height, Handle,
                                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance,
                                               nullptr);
        if (!control)
            throw std::runtime_error("Cannot create the window's controls.");
        if (accessible && accessible->description)
            DescribeForScreenReaders(control, accessible->description);
        switch (entry.id) {
        case form1::kEdit1: Edit1 = control; break;
        case form1::kButton1: Button1 = control; break;
        case form1::kCheckBox1: CheckBox1 = control; break;
        case form1::kEdit2: Edit2 = control; break;
        }
    }
    m_focus = Edit1;
    const UINT dpi = DpiOf(Handle);
    LayOut(dpi, FormPlaceAt(dpi));
}

void TForm1::LayOut(UINT dpi, const RECT &place)
{
    const form1::WindowLayout &form = form1::kForm1;
    const HFONT font = ::CreateFontW(form1::Scaled(form.fontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, form.fontFace);
    // Without a new font the controls keep the one they have (at first, the
    // system's).
    if (font)
        ::SendMessageW(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const form1::ControlLayout &entry : form1::kControls) {
        const HWND control = ::GetDlgItem(Handle, entry.id);
        if (font)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        ::SetWindowPos(control, nullptr, form1::Scaled(entry.left, dpi), form1::Scaled(entry.top, dpi),
                       form1::Scaled(entry.width, dpi), form1::Scaled(entry.height, dpi),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(control, nullptr, TRUE);
    }
    if (font) {
        if (m_font)
            ::DeleteObject(m_font);
        m_font = font;
    }
    // The window moves last: a move onto a monitor of another DPI lays the
    // window out again, from the start, for that DPI.
    ::SetWindowPos(Handle, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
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

void TForm1::SaveFocus()
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle, focus))
        m_focus = focus;
}

HWND TForm1::FocusTarget() const
{
    // A control that cannot take the focus now (Edit2, disabled since)
    // passes it on, as Tab would.
    if (!::IsWindow(m_focus))
        return Edit1;
    if (!::IsWindowEnabled(m_focus) || !::IsWindowVisible(m_focus))
        return ::GetNextDlgTabItem(Handle, m_focus, FALSE);
    return m_focus;
}

void TForm1::RestoreFocus()
{
    // Only into Form1 as the active window: SetFocus on a window in the
    // background would bring it to the front, and while a box is open the
    // keyboard is the box's.
    if (::GetActiveWindow() == Handle && ::IsWindowEnabled(Handle))
        ::SetFocus(FocusTarget());
}

void TForm1::ShowNotice(const std::wstring &text)
{
    SaveFocus();
    m_application.ShowNotice(text);
    RestoreFocus();
}

void TForm1::ShowError(std::exception_ptr error)
{
    SaveFocus();
    m_application.ShowError(error);
    RestoreFocus();
}

void TForm1::SendToEdit1Address() { wake::SendMagicPacket(rules::addressBytes(Utf16(WindowText(Edit1)))); }

void TForm1::Button1Click()
try {
    if (::SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        SendToEdit1Address();
    } else if (Timer1.Enabled()) {
        ::SetWindowTextW(Button1, L"Start");
        Timer1.SetEnabled(false);
    } else {
        const std::optional<int> interval = rules::repeatInterval(Utf16(WindowText(Edit2)));
        if (!interval)
            throw std::runtime_error(rules::kIntervalRefusal); // nothing has changed yet
        Timer1.Interval = static_cast<UINT>(*interval);
        Timer1.SetEnabled(true); // a fresh period: the first send is one period away; may refuse
        ::SetWindowTextW(Button1, L"Stop");
        m_application.EndQuietTime(); // and its first notice shows
    }
} catch (...) {
    ShowError(std::current_exception());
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
        // Windows 10 before version 1703 scales the frame of a window that
        // follows its monitor's DPI only when asked; later ones always do.
        static const auto enableFrameScaling =
            User32Function<EnableNonClientDpiScalingFunction>("EnableNonClientDpiScaling");
        if (enableFrameScaling)
            enableFrameScaling(window);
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
    case DM_GETDEFID:
        // Asked by the dialog manager (TApplication::Run) on Return and keypad
        // Enter, and as Tab moves the focus. Form1 has no default button of
        // its own: the push button that has the focus is the default, so
        // Return presses it however the focus came there (Tab, a click), and
        // on the edits and the check box there is none, and Return does
        // nothing.
        if (::GetFocus() == Button1)
            return MAKELRESULT(form1::kButton1, DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        // The default follows the focus; there is nothing to set.
        return TRUE;
    case WM_ACTIVATE:
        // As a dialog does: the control that had the focus when Form1 was
        // left (for a box, another window) has it again when Form1 comes
        // back, not Form1 itself. Minimised, Form1 takes no focus.
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus();
            return 0;
        }
        if (HIWORD(wParam))
            break;
        ::SetFocus(FocusTarget());
        return 0;
    case WM_SETFOCUS:
        // The focus given to Form1 itself (restored from the task bar, say)
        // goes on to its control.
        ::SetFocus(FocusTarget());
        return 0;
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
