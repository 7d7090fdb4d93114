// SPDX-License-Identifier: MIT
#include "win/tapplication.h"

#include "rules/boxpolicy.h"
#include "rules/formrules.h"
#include "rules/utf16.h"
#include "win/text.h"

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

TApplication::TApplication(HINSTANCE instance)
    : m_instance(instance)
{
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

std::wstring TApplication::TitleFor(const std::wstring &executablePath)
{
    const std::size_t slash = executablePath.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? executablePath : executablePath.substr(slash + 1);
    return Wide(rules::titleFor(Utf16(name), LowerCase));
}

std::wstring TApplication::ErrorText(const std::wstring &message) { return Wide(rules::errorText(Utf16(message))); }

void TApplication::ShowNotice(const std::wstring &text) { ShowBox(rules::Box::Notice, text); }

void TApplication::ShowError(const std::wstring &message) { ShowBox(rules::Box::Error, ErrorText(message)); }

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

void TApplication::ShowBox(rules::Box kind, std::wstring text)
{
    if (m_terminated)
        return;
    std::optional<rules::Box> open;
    if (m_open)
        open = m_open->kind;
    std::optional<long long> sinceClosed;
    if (m_closedAt)
        sinceClosed = static_cast<long long>(::GetTickCount64() - *m_closedAt);
    switch (rules::boxStep(kind, open, m_open && m_open->text == text, sinceClosed)) {
    case rules::BoxStep::Keep:
        return;
    case rules::BoxStep::Replace:
        // Called from a tick that the open box's own message loop delivered:
        // the loop below opens this box once that one has closed.
        m_next = Box{kind, std::move(text)};
        CloseOpenBox();
        return;
    case rules::BoxStep::Open:
        break;
    }

    m_next = Box{kind, std::move(text)};
    while (m_next && !m_terminated) {
        m_open = std::move(m_next);
        m_next.reset();
        const UINT icon = m_open->kind == rules::Box::Error ? MB_ICONSTOP : 0;
        // Owned by the main window, which it disables while it is open;
        // Windows centres a message box on the screen.
        ::MessageBoxW(m_mainForm, m_open->text.c_str(), m_title.c_str(), MB_OK | MB_APPLMODAL | icon);
        m_open.reset();
        m_closedAt = ::GetTickCount64();
    }
    m_next.reset();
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

void TApplication::Terminate()
{
    m_terminated = true;
    m_next.reset();
    if (m_open)
        CloseOpenBox();
}

int TApplication::Run()
{
    MSG message;
    BOOL got;
    while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
        // Tab and Shift+Tab move between the controls, as in a dialog.
        if (m_mainForm && ::IsDialogMessageW(m_mainForm, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}
