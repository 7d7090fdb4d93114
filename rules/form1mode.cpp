// SPDX-License-Identifier: MIT
#include "rules/form1mode.h"

namespace rules {

Form1View form1View(bool checked, bool running)
{
    if (!checked)
        return {false, u"Send"};
    return {true, running ? u"Stop" : u"Start"};
}

Form1Step form1Step(bool checked, bool running, Form1Event event)
{
    Form1Step step;
    if (event == Form1Event::CheckBox1Click) {
        // Into repeat mode stopped, or back to single send, which never
        // leaves Timer1 running.
        step.edit2Enabled = checked;
        step.caption = form1View(checked, false).caption;
        if (!checked)
            step.timer = TimerStep::Stop;
    } else if (!checked) {
        step.sendNow = true;
    } else if (running) {
        step.caption = form1View(true, false).caption;
        step.timer = TimerStep::Stop;
    } else {
        step.readPeriod = true;
        step.timer = TimerStep::Start;
        step.caption = form1View(true, true).caption;
        step.endQuietTime = true;
    }
    return step;
}

} // namespace rules
