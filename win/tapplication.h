// SPDX-License-Identifier: MIT
#pragma once

#include "rules/boxpolicy.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

// The application object: its title (the caption of every box), the notice
// and the error box, and the message loop.
//
// Which box shows when is the box policy, rules/boxpolicy.h; here is how
// Windows' boxes do it. They are message boxes, owned by the main window and
// modal to the application: while one is open the main window takes no
// input. A message box runs a message loop of its own, in which Timer1's
// ticks keep coming, so the tick handler runs again while a box is open.
// Boxes never nest: a box that gives way to another is closed, and the other
// opens once it has gone; a message box's text can't change, so the latest
// error takes the error box's place the same way.
class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    HINSTANCE Instance() const { return m_instance; }
    const std::wstring &Title() const { return m_title; }
    // The window that owns the boxes and whose closing ends the program.
    void SetMainForm(HWND window) { m_mainForm = window; }

    // The executable's title (see rules::titleFor) for a path or file name.
    static std::wstring TitleFor(const std::wstring &executablePath);
    // The error box's text for the text of an error (see rules::errorText).
    static std::wstring ErrorText(const std::wstring &message);

    void ShowNotice(const std::wstring &text);
    // Ends the quiet time: repeat mode starts afresh.
    void EndQuietTime() { m_closedAt.reset(); }
    void ShowError(const std::wstring &message);
    // Shows the error box for an exception caught by a handler; its what()
    // is in the system's ANSI code page.
    void ShowError(std::exception_ptr error);

    // The main window is closing: the open box goes, and none opens again.
    void Terminate();

    // Runs the message loop until the main window has gone; returns the
    // program's exit status.
    int Run();

private:
    struct Box {
        rules::Box kind;
        std::wstring text;
    };

    void ShowBox(rules::Box kind, std::wstring text);
    void CloseOpenBox();

    HINSTANCE m_instance;
    std::wstring m_title;
    HWND m_mainForm = nullptr;
    std::optional<Box> m_open; // the box on the screen
    std::optional<Box> m_next; // the box that takes its place once it has closed
    bool m_terminated = false;
    std::optional<ULONGLONG> m_closedAt; // GetTickCount64() when a box last closed
};
