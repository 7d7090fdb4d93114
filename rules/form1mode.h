// SPDX-License-Identifier: MIT
// Form1's modes, decided once for both windows: what a click on CheckBox1 or
// Button1 changes, and in which order. The mode is never stored: each window
// reads it from CheckBox1 and from whether Timer1 runs, and carries out the
// step this gives.
//
//   mode             CheckBox1  Edit2     Button1  Timer1
//   single send      unchecked  disabled  "Send"   stopped
//   repeat, stopped  checked    enabled   "Start"  stopped
//   repeat, running  checked    enabled   "Stop"   running
//
// A click on CheckBox1, read once it has changed:
//   checked          Edit2 enabled, "Start"; Timer1 as it was (stopped)
//   unchecked        Edit2 disabled, "Send"; Timer1 stopped
// A click on Button1:
//   single send      one packet now
//   repeat, running  "Start", then Timer1 stopped
//   repeat, stopped  the period read from Edit2, which may refuse it with
//                    nothing changed; Timer1 started afresh at that period,
//                    so that the first packet goes one period later; "Stop";
//                    then the quiet time of the boxes ends, so that the
//                    first tick's notice shows
#pragma once

#include "rules/formrules.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rules {

enum class Form1Event {
    CheckBox1Click, // CheckBox1 was checked or unchecked: `checked` is its new state
    Button1Click,
};

enum class TimerStep { None, Start, Stop };

// What one event changes in the window. Empty fields change nothing.
struct Form1Step {
    bool sendNow = false;    // one packet to Edit1's address
    bool readPeriod = false; // Edit2's period, read before anything changes
    TimerStep timer = TimerStep::None;
    std::optional<bool> edit2Enabled; // Edit2 enabled or disabled, or as it is
    std::u16string_view caption;      // Button1's new caption, or empty: as it is
    bool endQuietTime = false;        // the boxes' quiet time ends
};

// The step for `event` in the mode that `checked` (CheckBox1) and `running`
// (Timer1) make.
Form1Step form1Step(bool checked, bool running, Form1Event event);

// The mode's own view: what the window shows while CheckBox1 is `checked`
// and Timer1 `running`.
struct Form1View {
    bool edit2Enabled;
    std::u16string_view caption;
    bool operator==(const Form1View &) const = default;
};
Form1View form1View(bool checked, bool running);

// Carries out `step` in `window`, which offers
//
//   bool checked()  bool running()  std::u16string edit2Text()
//   void sendNow()  void startTimer(int period)  void stopTimer()
//   void setEdit2Enabled(bool)  void setCaption(std::u16string_view)
//   void endQuietTime()
//
// in this order: the period read (a refusal throws std::runtime_error with
// kIntervalRefusal, nothing changed); the packet sent; Timer1 started (a
// timer that will not start throws, and nothing more changes); Edit2;
// Button1's caption; Timer1 stopped; the quiet time ended. Whatever throws
// leaves the window in the mode it was in.
template <class Window> void carryOut(const Form1Step &step, Window &window)
{
    int period = 0;
    if (step.readPeriod) {
        const std::optional<int> ms = repeatInterval(window.edit2Text());
        if (!ms)
            throw std::runtime_error(kIntervalRefusal);
        period = *ms;
    }
    if (step.sendNow)
        window.sendNow();
    if (step.timer == TimerStep::Start)
        window.startTimer(period);
    if (step.edit2Enabled)
        window.setEdit2Enabled(*step.edit2Enabled);
    if (!step.caption.empty())
        window.setCaption(step.caption);
    if (step.timer == TimerStep::Stop)
        window.stopTimer();
    if (step.endQuietTime)
        window.endQuietTime();
}

// The step for `event` in the mode `window` is in, carried out.
template <class Window> void form1Handle(Form1Event event, Window &window)
{
    carryOut(form1Step(window.checked(), window.running(), event), window);
}

} // namespace rules
