// SPDX-License-Identifier: MIT
#pragma once

#include "rules/boxlife.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

// The application object: its title (the caption of every box), the notice
// and the error box, and the message loop.
//
// What becomes of the boxes is the boxes' rule, rules/boxlife.h; here is how
// Windows carries it out. The application tells the rule what happens (a box
// asked for or closed, lanwake leaving the front or coming back, the
// person's keys and clicks in the main window, Start, the rule's timer
// running out) and does what it answers; it decides nothing itself.
//
// The boxes are message boxes, owned by the main window and modal to the
// application: while one is open the main window takes no input. A message
// box runs a message loop of its own, in which Timer1's ticks keep coming,
// so the tick handler runs again while a box is open. Boxes never nest, and
// a message box's text can't change: a box that gives way is closed, and
// the rule names the next once the application tells it that box has gone.
//
// The main window passes on what Windows tells every top-level window of
// the thread when another program comes to the front and when lanwake does
// again (WM_ACTIVATEAPP); the rule's one timer is a thread timer. Attention
// is asked for by flashing the main window's task bar button until it is in
// front (FlashWindowEx).
class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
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
    void EndQuietTime();
    void ShowError(const std::wstring &message);
    // Shows the error box for an exception caught by a handler; its what()
    // is in the system's ANSI code page.
    void ShowError(std::exception_ptr error);

    // The main window is closing: the open box goes, and none opens again.
    void Terminate();

    // Runs the message loop until the main window has gone; returns the
    // program's exit status.
    int Run();

    // WM_ACTIVATEAPP, which the main window passes on: another program's
    // window was activated (false), or one of lanwake's (true).
    void ActivateApp(bool active);

    // What the rule knows, for tests.
    const rules::BoxLife &Boxes() const { return m_life; }
    // Whether the main window's task bar button was last asked to flash
    // (Wine shows nothing of it on the X server, so tests read it here).
    bool AsksAttention() const { return m_asksAttention; }
    // What FlashWindowEx is given to ask for attention on `window`, or to
    // stop asking.
    static FLASHWINFO FlashInfo(HWND window, bool ask);

private:
    struct Box {
        rules::Box kind;
        std::wstring text;
    };

    static void CALLBACK WakeTimer(HWND, UINT, UINT_PTR timer, DWORD);
    // Milliseconds on the rule's clock.
    static long long Now();
    // A key or a click that reaches the main window or one of its controls.
    bool IsInput(const MSG &message) const;
    // Whether a key or mouse message of the person's is for the main window
    // (its release, the click it makes, included): a box asked for while it
    // is handled answers it.
    bool IsKeyOrMouse(const MSG &message) const;

    void Ask(rules::Box kind, const std::wstring &text);
    // Does what the rule answered.
    void CarryOut(const rules::BoxActions &actions);
    // Runs the box, and each that the rule names to follow it, in turn.
    void ShowBoxes(Box box);
    void CloseOpenBox();
    void Flash(bool ask);

    HINSTANCE m_instance;
    std::wstring m_title;
    HWND m_mainForm = nullptr;
    UINT_PTR m_wakeTimer = 0; // the rule's timer, while armed
    static TApplication *s_current; // the application whose timer runs
    rules::BoxLife m_life{rules::BoxAbilities{.textInPlace = false}};
    std::optional<rules::Box> m_onScreen; // the box whose MessageBoxW has not returned
    std::optional<Box> m_after; // named by the rule while that box was still closing
    bool m_asksAttention = false;
    int m_answering = 0; // a key or click of the person's is being handled
};
