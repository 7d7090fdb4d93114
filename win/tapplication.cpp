// SPDX-License-Identifier: MIT
#include "win/tapplication.h"

#include "rules/formrules.h"
#include "rules/utf16.h"
#include "win/text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {


// Windows' own lower case of one character.
char32_t LowerCase(char32_t c)
{
    std::u16string units;
    rules::appendCharacter(units, c);
    std::wstring wide = Wide(units);
    ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    char32_t lower = c;
    rules::forEachCharacter(Utf16(wide), [&](char32_t l) { lower = l; }); // one character, as it came
    return lower;
}

struct BoxSearch {
    HWND owner;
    HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<BoxSearch *>(param);
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (std::wstring_view(className) == L"#32770" && ::GetWindow(window, GW_OWNER) == search->owner) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

TApplication *TApplication::s_current = nullptr;

TApplication::TApplication(HINSTANCE instance)
    : m_instance(instance)
{
    s_current = this; // the one whose timer runs
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    m_title = TitleFor(path);
}

TApplication::~TApplication()
{
    if (m_wakeTimer)
        ::KillTimer(nullptr, m_wakeTimer);
    if (s_current == this)
        s_current = nullptr;
}

std::wstring TApplication::TitleFor(const std::wstring &executablePath)
{
    const std::size_t slash = executablePath.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? executablePath : executablePath.substr(slash + 1);
    return Wide(rules::titleFor(Utf16(name), LowerCase));
}

std::wstring TApplication::ErrorText(const std::wstring &message) { return Wide(rules::errorText(Utf16(message))); }

void TApplication::ShowNotice(const std::wstring &text) { Ask(rules::Box::Notice, text); }

void TApplication::ShowError(const std::wstring &message) { Ask(rules::Box::Error, ErrorText(message)); }

void TApplication::ShowError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        ShowError(FromAnsi(e.what()));
    } catch (...) {
        ShowError(L"Unknown error");
    }
}

void TApplication::EndQuietTime() { CarryOut(m_life.endQuietTime(Now())); }

long long TApplication::Now() { return static_cast<long long>(::GetTickCount64()); }

void TApplication::Ask(rules::Box kind, const std::wstring &text)
{
    // Asked for while a key or click of the person's is being handled (a
    // failed Send, a refused period), the box answers it: it shows at once.
    const std::u16string shown(Utf16(text));
    CarryOut(m_answering > 0 ? m_life.answer(kind, shown, Now()) : m_life.ask(kind, shown, Now()));
}

void TApplication::CarryOut(const rules::BoxActions &actions)
{
    // Asked to go, the box on the screen is closed; the rule is told that it
    // has gone once its MessageBoxW has returned (ShowBoxes).
    if (actions.hide && m_onScreen)
        CloseOpenBox();
    if (actions.attention)
        Flash(*actions.attention);
    // The rule's one timer: a thread timer, which every message loop of the
    // thread delivers, a box's own among them. It runs once for each arming.
    if (m_wakeTimer)
        ::KillTimer(nullptr, m_wakeTimer);
    m_wakeTimer = 0;
    if (actions.wakeIn)
        m_wakeTimer = ::SetTimer(nullptr, 0,
                                 static_cast<UINT>(std::min<long long>(*actions.wakeIn, USER_TIMER_MAXIMUM)),
                                 &TApplication::WakeTimer);
    if (actions.show) {
        Box box{*actions.show, Wide(actions.text)};
        if (m_onScreen)
            m_after = std::move(box); // boxes never nest: it opens once the one on the screen has gone
        else
            ShowBoxes(std::move(box));
    }
}

void TApplication::ShowBoxes(Box box)
{
    std::optional<Box> next = std::move(box);
    while (next) {
        const Box shown = std::move(*next);
        next.reset();
        m_onScreen = shown.kind;
        const UINT icon = shown.kind == rules::Box::Error ? MB_ICONSTOP : 0;
        // Owned by the main window, which it disables while it is open;
        // Windows centres a message box on the screen.
        // What the box's own loop delivers (Timer1's ticks) answers no key or
        // click of the person's.
        const int answering = std::exchange(m_answering, 0);
        ::MessageBoxW(m_mainForm, shown.text.c_str(), m_title.c_str(), MB_OK | MB_APPLMODAL | icon);
        m_answering = answering;
        m_onScreen.reset();
        if (m_after) {
            // The rule had already let this box go and shown the next, which
            // it counts as open: that one opens now.
            next = std::move(m_after);
            m_after.reset();
            continue;
        }
        rules::BoxActions actions = m_life.closed(shown.kind, Now());
        if (actions.show) {
            next = Box{*actions.show, Wide(actions.text)};
            actions.show.reset();
        }
        CarryOut(actions);
    }
}

void TApplication::CloseOpenBox()
{
    // The open box is the dialog window of this thread that the main window
    // owns; a press of its OK button closes it.
    BoxSearch search{m_mainForm};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.box)
        ::PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

FLASHWINFO TApplication::FlashInfo(HWND window, bool ask)
{
    // The task bar button flashes until the window is in front again, or
    // until it is told to stop.
    FLASHWINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.dwFlags = ask ? FLASHW_TRAY | FLASHW_TIMERNOFG : FLASHW_STOP;
    return info;
}

void TApplication::Flash(bool ask)
{
    if (!m_mainForm)
        return;
    FLASHWINFO info = FlashInfo(m_mainForm, ask);
    ::FlashWindowEx(&info);
    m_asksAttention = ask;
}

void TApplication::Terminate()
{
    m_after.reset();
    CarryOut(m_life.closeAll());
}

bool TApplication::IsInput(const MSG &message) const
{
    if (!m_mainForm || (message.hwnd != m_mainForm && !::IsChild(m_mainForm, message.hwnd)))
        return false;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

bool TApplication::IsKeyOrMouse(const MSG &message) const
{
    if (!m_mainForm || (message.hwnd != m_mainForm && !::IsChild(m_mainForm, message.hwnd)))
        return false;
    return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
           (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
}

void TApplication::ActivateApp(bool active)
{
    // Told when another program's window is activated (under Wine, also
    // when the X server's focus goes to a Linux program), and when one of
    // lanwake's is again. The rule is told of each change once.
    if (active && !m_life.inFront())
        CarryOut(m_life.cameBack(Now()));
    else if (!active && m_life.inFront())
        CarryOut(m_life.leftFront(Now()));
}

void CALLBACK TApplication::WakeTimer(HWND, UINT, UINT_PTR timer, DWORD)
{
    TApplication *application = s_current;
    if (!application || timer != application->m_wakeTimer)
        return;
    ::KillTimer(nullptr, timer);
    application->m_wakeTimer = 0;
    application->CarryOut(application->m_life.wake(Now()));
}

int TApplication::Run()
{
    MSG message;
    BOOL got;
    while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        // The person's keys and clicks in the main window, before they do
        // anything: a box due now waits until they pause. (While a box is
        // open its own loop runs, not this one.)
        if (IsInput(message))
            CarryOut(m_life.input(Now()));
        const bool keyOrMouse = IsKeyOrMouse(message);
        m_answering += keyOrMouse;
        // Tab and Shift+Tab move between the controls, as in a dialog.
        if (!m_mainForm || !::IsDialogMessageW(m_mainForm, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        m_answering -= keyOrMouse;
    }
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}
