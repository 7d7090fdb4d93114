// SPDX-License-Identifier: MIT
// Form1's modes as both windows carry them out, on a window that records what
// it is asked to do. The windows' own use of them is tested in
// tests/tform1_test.cpp and, under Wine, in tests/windows.
#include "rules/form1mode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A window that does what it is asked and writes it down, one line a call.
class RecordingWindow {
public:
    RecordingWindow(bool checked, bool running, std::u16string edit2 = u"3000")
        : m_checked(checked), m_running(running), m_edit2(std::move(edit2)) {}

    bool checked() const { return m_checked; }
    bool running() const { return m_running; }
    std::u16string edit2Text() const { return m_edit2; }
    void sendNow() { log.push_back("send"); }
    void startTimer(int period)
    {
        if (refuseTimer)
            throw std::runtime_error("no timer");
        log.push_back("start " + std::to_string(period));
        m_running = true;
    }
    void stopTimer()
    {
        log.push_back("stop");
        m_running = false;
    }
    void setEdit2Enabled(bool enabled)
    {
        log.push_back(enabled ? "Edit2 enabled" : "Edit2 disabled");
        edit2Enabled = enabled;
    }
    void setCaption(std::u16string_view text)
    {
        log.push_back("caption " + std::string(text.begin(), text.end()));
        caption = text;
    }
    void endQuietTime() { log.push_back("quiet time ended"); }

    // CheckBox1 clicked: its state changes, then the window hears of it.
    void toggle() { m_checked = !m_checked; }

    std::vector<std::string> log;
    bool refuseTimer = false;
    bool edit2Enabled = false;
    std::u16string caption = u"Send";

private:
    bool m_checked;
    bool m_running;
    std::u16string m_edit2;
};

struct StepCase {
    const char *name;
    bool checked; // CheckBox1 as the window reads it, after a click on it
    bool running;
    rules::Form1Event event;
    std::vector<std::string> expected;
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class Form1Steps : public testing::TestWithParam<StepCase> {};

TEST_P(Form1Steps, DoWhatTheModeAsksInOrder)
{
    const StepCase &c = GetParam();
    RecordingWindow window(c.checked, c.running);
    rules::form1Handle(c.event, window);
    EXPECT_EQ(window.log, c.expected);
}

using enum rules::Form1Event;

INSTANTIATE_TEST_SUITE_P(
    Modes, Form1Steps,
    testing::Values(
        StepCase{"CheckedFromSingleSend", true, false, CheckBox1Click, {"Edit2 enabled", "caption Start"}},
        StepCase{"UncheckedWhileStopped", false, false, CheckBox1Click,
                 {"Edit2 disabled", "caption Send", "stop"}},
        StepCase{"UncheckedWhileRunning", false, true, CheckBox1Click, {"Edit2 disabled", "caption Send", "stop"}},
        StepCase{"SendInSingleSend", false, false, Button1Click, {"send"}},
        StepCase{"StopWhileRunning", true, true, Button1Click, {"caption Start", "stop"}},
        StepCase{"StartWhileStopped", true, false, Button1Click,
                 {"start 3000", "caption Stop", "quiet time ended"}}),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

TEST(Form1Start, RefusesAPeriodOutOfRangeWithNothingChanged)
{
    for (const std::u16string text : {u"999", u"", u"86400001", u"3 000"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        RecordingWindow window(true, false, text);
        try {
            rules::form1Handle(Button1Click, window);
            ADD_FAILURE() << "no refusal";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), rules::kIntervalRefusal);
        }
        EXPECT_TRUE(window.log.empty());
        EXPECT_FALSE(window.running());
    }
}

TEST(Form1Start, ReadsThePeriodAsTyped)
{
    RecordingWindow window(true, false, u" 86400000 ");
    rules::form1Handle(Button1Click, window);
    ASSERT_FALSE(window.log.empty());
    EXPECT_EQ(window.log.front(), "start 86400000");
}

TEST(Form1Start, ATimerThatWillNotStartChangesNothingMore)
{
    RecordingWindow window(true, false);
    window.refuseTimer = true;
    EXPECT_THROW(rules::form1Handle(Button1Click, window), std::runtime_error);
    EXPECT_TRUE(window.log.empty()); // still "Start", and the quiet time goes on
}

TEST(Form1View, IsTheModeTable)
{
    EXPECT_EQ(rules::form1View(false, false), (rules::Form1View{false, u"Send"}));
    EXPECT_EQ(rules::form1View(true, false), (rules::Form1View{true, u"Start"}));
    EXPECT_EQ(rules::form1View(true, true), (rules::Form1View{true, u"Stop"}));
}

// From the window as it opens (single send), every run of six clicks leaves
// Edit2 and Button1 showing, after each click, the mode that CheckBox1 and
// Timer1 are in, and Timer1 never running in single send.
TEST(Form1Modes, EveryRunOfClicksShowsTheModeItIsIn)
{
    constexpr int kClicks = 6;
    for (int run = 0; run < (1 << kClicks); ++run) {
        RecordingWindow window(false, false);
        std::string clicks;
        for (int i = 0; i < kClicks; ++i) {
            if (run & (1 << i)) {
                clicks += "CheckBox1 ";
                window.toggle();
                rules::form1Handle(CheckBox1Click, window);
            } else {
                clicks += "Button1 ";
                rules::form1Handle(Button1Click, window);
            }
            SCOPED_TRACE(clicks);
            const rules::Form1View view = rules::form1View(window.checked(), window.running());
            ASSERT_EQ(window.edit2Enabled, view.edit2Enabled);
            ASSERT_EQ(window.caption, view.caption);
            ASSERT_TRUE(window.checked() || !window.running());
        }
    }
}

} // namespace
