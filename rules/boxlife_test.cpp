// SPDX-License-Identifier: MIT
// The boxes' life as a table of stories: each is the events a window tells,
// at the times it tells them, and what the rule has it do after each. The
// clock is passed in, so nothing here waits. Which box shows when is
// boxpolicy_test.cpp's table; this is what happens around it: leaving the
// front and coming back, the person typing, the quiet time, a box minimised
// for a moment or for good, destroyed from outside, and a window whose boxes
// cannot change their text.
#include "rules/boxlife.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rules {

// How a failed row shows the actions.
void PrintTo(const BoxActions &a, std::ostream *os)
{
    // Box has two values, so whatever is not the notice prints as "error"; a third value would
    // need its own name here.
    const auto name = [](Box b) { return b == Box::Notice ? "notice" : "error"; };
    *os << "{";
    // Only the fields that are set print, in the order in which a window carries them out.
    // hides(E) prints as { hide error }, and an answer with nothing to do prints as { }.
    if (a.hide)
        *os << " hide " << name(*a.hide);
    // The text prints only beside a show, while operator== compares it in every case. Each
    // char16_t is cut down to a char, which is enough for the ASCII texts of the stories; the
    // comparison works on the uncut string, so printing cannot change a result.
    if (a.show)
        *os << " show " << name(*a.show) << " \"" << std::string(a.text.begin(), a.text.end()) << "\"";
    // The condition asks whether the field is set, not whether it is true: "stop asking" is a set
    // false, and must print differently from an answer that leaves attention alone.
    if (a.attention)
        *os << (*a.attention ? " attention" : " no attention");
    // Set, again, rather than nonzero: a timer due at once (0) would still print.
    if (a.wakeIn)
        *os << " wake in " << *a.wakeIn;
    *os << " }";
}

} // namespace rules

namespace {

using rules::Box;
using rules::BoxActions;
using rules::kMinimisedSettle;
using rules::kQuietTime;

// Each value stands for one call on rules::BoxLife, made in the switch of the test below: Left is
// leftFront(), Back is cameBack(), Start is endQuietTime(). A new value needs a case there too, or
// its steps would call nothing and compare an empty answer.
enum class Event { Ask, Answer, Closed, Minimised, Restored, Left, Back, Input, Wake, Start, CloseAll };

// One row of a story. Rows fill the fields by position, so a new field belongs at the end, with a
// default, or every row shifts.
struct Step {
    // Counted from the story's own zero, not from the step before. Times must not run backwards,
    // as the window's clock is steady; two steps may share one, as the press and the Start at 0 do
    // in ThePressOnStartIsNotTyping.
    long long at;
    Event event;
    // Read for Ask, Answer, Closed, Minimised and Restored. In the rows of other events it only
    // fills the column.
    Box box = Box::Notice;
    // Read for Ask and Answer alone; other rows mostly write an empty literal. It becomes a
    // std::u16string at the call, so it must not be null.
    const char16_t *text = u"p";
    // Compared as a whole, so what a row leaves out is checked as well: no wakeIn means that the
    // timer must be stopped. While a timer is needed, each row therefore repeats what remains of
    // it: a box minimised at 10 is due at 260, so a step at 20 expects 240.
    BoxActions expected = {};
    // Nothing is also the right value while a box is minimised or merely waits, since neither
    // takes the person's input.
    std::optional<Box> open = std::nullopt; // open() after the step
};

// The innermost of the four helpers: it takes no actions to add to, so the others wrap around it.
// Without a third argument, it expects the box to show and the timer to be stopped.
BoxActions shows(Box box, const char16_t *text, std::optional<long long> wakeIn = std::nullopt)
{
    // Starts with every field unset; hide and attention stay so unless a helper around this one
    // sets them.
    BoxActions a;
    a.show = box;
    a.text = text;
    a.wakeIn = wakeIn;
    return a;
}

// Takes actions by value, sets its one field and hands them on, so that calls nest: hides(N,
// shows(E, text)) is one answer that removes the notice and shows the error. The nesting order
// says nothing about the order of the actions, which BoxActions fixes.
BoxActions hides(Box box, BoxActions a = {})
{
    a.hide = box;
    return a;
}

// The time is what remains from the step's own moment, not a point on the clock. Wrapped around
// shows(), it replaces the wakeIn given there.
BoxActions wakesIn(long long ms, BoxActions a = {})
{
    a.wakeIn = ms;
    return a;
}

// attention(false) expects an explicit "stop asking", which is not the same as leaving the field
// unset. Coming back to the front with a box still open expects it even though no attention was
// asked for.
BoxActions attention(bool ask, BoxActions a = {})
{
    a.attention = ask;
    return a;
}

// The steps share one BoxLife, so each row depends on the ones before it: removing or moving one
// can change what the later ones should expect.
struct Story {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    std::vector<Step> steps;
    // Last and defaulted, so only the stories of the second suite write it. With true, an error
    // over an open notice is answered by a hide and a show together; with false, by the hide
    // alone, and the show comes in the answer to Closed.
    bool textInPlace = true;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as
// Story. It makes a failure show the story's name instead of the object's bytes.
void PrintTo(const Story &s, std::ostream *os) { *os << s.name; }

// An empty fixture that lets both suites below run the same test body. It hides nothing in rules,
// but it has the same name as the class under test, which is why that one is written
// rules::BoxLife here.
class BoxLife : public testing::TestWithParam<Story> {};

TEST_P(BoxLife, DoesWhatTheStorySays)
{
    const Story &story = GetParam();
    // A fresh object for each story: lanwake in front, no box open or waiting, no quiet time, no
    // input yet. A story that plays behind another program must therefore begin with Left.
    rules::BoxLife life({story.textInPlace});
    // Raised before use, so the first row is step 1 in a failure message.
    int n = 0;
    for (const Step &s : story.steps) {
        ++n;
        // Made anew for each step, so that no answer carries over into the next comparison.
        BoxActions got;
        switch (s.event) {
        case Event::Ask: got = life.ask(s.box, s.text, s.at); break;
        case Event::Answer: got = life.answer(s.box, s.text, s.at); break;
        // Also plays the window's report that a box hidden on request has gone. The NoTextInPlace
        // stories need that row, because the next box opens only on it.
        case Event::Closed: got = life.closed(s.box, s.at); break;
        case Event::Minimised: got = life.minimised(s.box, s.at); break;
        case Event::Restored: got = life.restored(s.box, s.at); break;
        case Event::Left: got = life.leftFront(s.at); break;
        case Event::Back: got = life.cameBack(s.at); break;
        case Event::Input: got = life.input(s.at); break;
        // No timer runs here: wake() is called only where a row says so. That lets a story wake
        // too early, as at 5000 + Q - 1, where 1 ms must be armed again, or after the need has
        // passed, as when a minimised box was restored.
        case Event::Wake: got = life.wake(s.at); break;
        case Event::Start: got = life.endQuietTime(s.at); break;
        // Takes no time; the row's `at` serves only the failure message.
        case Event::CloseAll: got = life.closeAll(); break;
        }
        // EXPECT rather than ASSERT, so the story runs on after a mismatch. Later failures may
        // only follow from the first, so read that one first.
        EXPECT_EQ(got, s.expected) << "step " << n << " at " << s.at;
        // Checked apart from the actions, because they do not show the state: an empty answer may
        // leave a box open or none.
        EXPECT_EQ(life.open(), s.open) << "open() after step " << n;
    }
}

// Rows write deadlines with Q, so most follow a change of kQuietTime: input at 500 and a notice
// asked for at 1000 leave 500 + 2000 - 1000 = 1500 ms. Some plain times still depend on its being
// 2000. In ANoticeInTheQuietTimeIsDroppedThoughThePersonTypes, 2200 must fall after the quiet time
// ends (2100) and before the typing pause does (2400).
constexpr long long Q = kQuietTime;
// Also the filler in the box column for events that concern no box.
constexpr auto N = Box::Notice;
constexpr auto E = Box::Error;

// Limits are tested from both sides where they matter: after a close at 500, a notice at 2499 is
// dropped and one at 2500 shows, so the quiet time excludes its last moment. The first argument
// prefixes the test names and must differ from that of the other suite on this fixture; the
// closing lambda supplies the story's name in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Stories, BoxLife,
    testing::Values(
        // In front, the person doing nothing: the table of boxpolicy.h.
        Story{"NoticeOpensAndClosesThenTheQuietTime",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {100, Event::Ask, N, u"p", {}, N},
               {500, Event::Closed, N, u"", {}, {}},
               {500 + Q - 1, Event::Ask, N, u"p", {}, {}},
               {500 + Q, Event::Ask, N, u"p", shows(N, u"p"), N}}},
        Story{"AnErrorTakesTheNoticesPlaceAtOnce",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Ask, E, u"Socket Error # 101", hides(N, shows(E, u"Socket Error # 101")), E},
               {20, Event::Ask, N, u"p", {}, E},
               {30, Event::Ask, E, u"Socket Error # 99", shows(E, u"Socket Error # 99"), E},
               {40, Event::Closed, E, u"", {}, {}},
               {41, Event::Ask, E, u"Socket Error # 99", shows(E, u"Socket Error # 99"), E}}},
        Story{"StartEndsTheQuietTime",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {100, Event::Closed, N, u"", {}, {}},
               {200, Event::Start, N, u"", {}, {}},
               {1200, Event::Ask, N, u"p", shows(N, u"p"), N}}},

        // Another program in front: the box waits, attention is asked for,
        // and the box shows once lanwake has been back for the quiet time.
        Story{"TheNoticeWaitsBehindAndShowsAQuietTimeAfterComingBack",
              {{0, Event::Left, N, u"", {}, {}},
               {1000, Event::Ask, N, u"p", attention(true), {}},
               {2000, Event::Ask, N, u"p", {}, {}},
               {5000, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {5000 + Q - 1, Event::Wake, N, u"", wakesIn(1), {}},
               {5000 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},
        Story{"AnErrorWhileTheNoticeWaitsTakesItsPlace",
              {{0, Event::Left, N, u"", {}, {}},
               {1000, Event::Ask, N, u"p", attention(true), {}},
               {2000, Event::Ask, E, u"Socket Error # 101", attention(true), {}},
               {3000, Event::Ask, N, u"p", {}, {}},
               {4000, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {4000 + Q, Event::Wake, N, u"", shows(E, u"Socket Error # 101"), E}}},
        Story{"AnErrorBoxOpenBehindShowsTheLatestErrorInPlace",
              {{0, Event::Ask, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E},
               {10, Event::Left, N, u"", {}, E},
               {20, Event::Ask, E, u"Socket Error # 101", {}, E},
               {30, Event::Ask, E, u"Socket Error # 99", shows(E, u"Socket Error # 99"), E},
               {40, Event::Ask, N, u"p", {}, E}}},
        Story{"AnErrorBehindAnOpenNoticeClosesItAndWaits",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Left, N, u"", {}, N},
               {20, Event::Ask, N, u"p", {}, N},
               {30, Event::Ask, E, u"Socket Error # 101", hides(N, attention(true)), {}}}},
        Story{"LeavingAgainBeforeTheQuietTimeEndsKeepsTheBoxWaiting",
              {{0, Event::Left, N, u"", {}, {}},
               {100, Event::Ask, N, u"p", attention(true), {}},
               {200, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {300, Event::Left, N, u"", attention(true), {}},
               {300 + Q, Event::Wake, N, u"", {}, {}},
               {5000, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {5000 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},
        Story{"BeingToldTwiceChangesNothing",
              {{0, Event::Back, N, u"", {}, {}},
               {10, Event::Left, N, u"", {}, {}},
               {20, Event::Left, N, u"", {}, {}},
               {30, Event::Ask, N, u"p", attention(true), {}},
               {40, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {1000, Event::Back, N, u"", wakesIn(40 + Q - 1000), {}},
               {40 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},
        Story{"ComingBackEndsNoOpenBoxAndStartsTheQuietTime",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Left, N, u"", {}, N},
               {20, Event::Back, N, u"", attention(false), N},
               {30, Event::Closed, N, u"", {}, {}},
               {31, Event::Ask, N, u"p", {}, {}},
               {30 + Q, Event::Ask, N, u"p", shows(N, u"p"), N}}},

        // The person typing or clicking in lanwake's window: a box due then
        // waits until they have paused for the quiet time; sends go on.
        Story{"ANoticeDueWhileThePersonTypesWaitsForThePause",
              {{0, Event::Input, N, u"", {}, {}},
               {500, Event::Input, N, u"", {}, {}},
               {1000, Event::Ask, N, u"p", wakesIn(500 + Q - 1000), {}},
               {1500, Event::Input, N, u"", wakesIn(Q), {}},
               {2000, Event::Ask, N, u"p", wakesIn(1500 + Q - 2000), {}},
               {1500 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},
        Story{"AnErrorDueWhileThePersonTypesWaitsToo",
              {{0, Event::Input, N, u"", {}, {}},
               {100, Event::Ask, E, u"Socket Error # 101", wakesIn(Q - 100), {}},
               {Q, Event::Wake, N, u"", shows(E, u"Socket Error # 101"), E}}},
        Story{"AnErrorThatAnswersThePressShowsAtOnce",
              {{0, Event::Input, N, u"", {}, {}},
               {10, Event::Answer, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E}}},
        Story{"AnErrorThatAnswersThePressTakesTheWaitingNoticesPlace",
              {{0, Event::Input, N, u"", {}, {}},
               {100, Event::Ask, N, u"p", wakesIn(Q - 100), {}},
               {200, Event::Input, N, u"", wakesIn(Q), {}},
               {210, Event::Answer, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E}}},
        Story{"AnErrorThatAnswersThePressShowsTheWaitingSameError",
              {{0, Event::Input, N, u"", {}, {}},
               {100, Event::Ask, E, u"Socket Error # 101", wakesIn(Q - 100), {}},
               {200, Event::Input, N, u"", wakesIn(Q), {}},
               {210, Event::Answer, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E}}},
        Story{"BehindEvenAnAnswerWaits",
              {{0, Event::Left, N, u"", {}, {}},
               {10, Event::Answer, E, u"Socket Error # 101", attention(true), {}}}},
        Story{"ANoticeInTheQuietTimeIsDroppedThoughThePersonTypes",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {100, Event::Closed, N, u"", {}, {}},
               {400, Event::Input, N, u"", {}, {}},
               {1000, Event::Ask, N, u"p", {}, {}},
               {2200, Event::Ask, N, u"p", wakesIn(400 + Q - 2200), {}},
               {400 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},
        Story{"ANoticeBehindInTheQuietTimeIsDropped",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {100, Event::Closed, N, u"", {}, {}},
               {200, Event::Left, N, u"", {}, {}},
               {500, Event::Ask, N, u"p", {}, {}},
               {2200, Event::Ask, N, u"p", attention(true), {}}}},
        Story{"InputAfterAPauseIsNoLongerTyping",
              {{0, Event::Input, N, u"", {}, {}},
               {Q, Event::Ask, N, u"p", shows(N, u"p"), N}}},
        Story{"ThePressOnStartIsNotTyping",
              {{0, Event::Input, N, u"", {}, {}},
               {0, Event::Start, N, u"", {}, {}},
               {1000, Event::Ask, N, u"p", shows(N, u"p"), N}}},
        Story{"InputToAnOpenBoxIsNotTyping",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Input, N, u"", {}, N},
               {20, Event::Ask, E, u"Socket Error # 101", hides(N, shows(E, u"Socket Error # 101")), E}}},
        Story{"TypingThenLeavingAsksForAttention",
              {{0, Event::Input, N, u"", {}, {}},
               {100, Event::Ask, N, u"p", wakesIn(Q - 100), {}},
               {200, Event::Left, N, u"", attention(true), {}},
               {5000, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {5000 + Q, Event::Wake, N, u"", shows(N, u"p"), N}}},

        // Minimised: the window is free at once; the box closes if it is
        // still minimised a moment later, and a tick in that moment shows it
        // again.
        Story{"ABoxMinimisedForGoodCloses",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {10 + kMinimisedSettle, Event::Wake, N, u"", hides(N), {}},
               {20 + kMinimisedSettle, Event::Ask, N, u"p", {}, {}},
               {10 + kMinimisedSettle + Q, Event::Ask, N, u"p", shows(N, u"p"), N}}},
        Story{"WhateverComesWhileABoxIsMinimisedKeepsItsTimer",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {20, Event::Left, N, u"", wakesIn(kMinimisedSettle - 10), {}},
               {30, Event::Left, N, u"", wakesIn(kMinimisedSettle - 20), {}},
               {40, Event::Input, N, u"", wakesIn(kMinimisedSettle - 30), {}},
               {50, Event::Back, N, u"", attention(false, wakesIn(kMinimisedSettle - 40)), {}},
               {60, Event::Back, N, u"", wakesIn(kMinimisedSettle - 50), {}},
               {10 + kMinimisedSettle, Event::Wake, N, u"", hides(N), {}}}},
        Story{"ABoxMinimisedForAMomentStaysOpen",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {19, Event::Restored, N, u"", {}, N},
               {10 + kMinimisedSettle, Event::Wake, N, u"", {}, N}}},
        Story{"ATickWhileMinimisedShowsTheBoxAgain",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {100, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10 + kMinimisedSettle, Event::Wake, N, u"", {}, N}}},
        Story{"AnErrorWhileTheNoticeIsMinimisedTakesItsPlace",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {100, Event::Ask, E, u"Socket Error # 101", hides(N, shows(E, u"Socket Error # 101")), E}}},
        Story{"AMinimisedBoxGoesWhenABoxWaitsBehind",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Minimised, N, u"", wakesIn(kMinimisedSettle), {}},
               {20, Event::Left, N, u"", wakesIn(kMinimisedSettle - 10), {}},
               {30, Event::Ask, N, u"p", hides(N, attention(true)), {}}}},

        // Destroyed by another program: closed, as the person would close it.
        Story{"ABoxDestroyedFromOutsideIsClosed",
              {{0, Event::Ask, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E},
               {10, Event::Closed, E, u"", {}, {}},
               {20, Event::Ask, N, u"p", {}, {}},
               {30, Event::Ask, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E}}},
        Story{"AClosingOfABoxNotOpenChangesNothing",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Closed, E, u"", {}, N},
               {20, Event::Ask, N, u"p", {}, N}}},

        // The window closes: the box goes, nothing waits, none opens again.
        Story{"NothingOpensOnceTheWindowCloses",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::CloseAll, N, u"", hides(N), {}},
               {20, Event::Ask, E, u"Socket Error # 101", {}, {}},
               {30, Event::Left, N, u"", {}, {}},
               {40, Event::Back, N, u"", {}, {}}}},
        Story{"ClosingTheWindowWhileABoxWaitsStopsTheAttention",
              {{0, Event::Left, N, u"", {}, {}},
               {10, Event::Ask, N, u"p", attention(true), {}},
               {20, Event::CloseAll, N, u"", attention(false), {}},
               {30, Event::Back, N, u"", {}, {}}}}),
    [](const testing::TestParamInfo<Story> &info) { return std::string(info.param.name); });

// Boxes that cannot change their text (Windows' message boxes): one that
// gives way is closed first, and the one asked for opens once it has gone.
INSTANTIATE_TEST_SUITE_P(
    NoTextInPlace, BoxLife,
    testing::Values(
        Story{"AnErrorOpensOnceTheNoticeHasGone",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Ask, E, u"Socket Error # 101", hides(N), {}},
               {11, Event::Ask, N, u"p", {}, {}},
               {12, Event::Ask, E, u"Socket Error # 99", {}, {}},
               {20, Event::Closed, N, u"", shows(E, u"Socket Error # 99"), E},
               {30, Event::Ask, E, u"Socket Error # 99", {}, E},
               {40, Event::Ask, E, u"Socket Error # 101", hides(E), {}},
               {50, Event::Closed, E, u"", shows(E, u"Socket Error # 101"), E}},
              false},
        Story{"BehindTheLatestErrorWaitsInTheErrorBoxsPlace",
              {{0, Event::Ask, E, u"Socket Error # 101", shows(E, u"Socket Error # 101"), E},
               {10, Event::Left, N, u"", {}, E},
               {20, Event::Ask, E, u"Socket Error # 99", hides(E, attention(true)), {}},
               {30, Event::Closed, E, u"", {}, {}},
               {40, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {40 + Q, Event::Wake, N, u"", shows(E, u"Socket Error # 99"), E}},
              false},
        Story{"LeavingWhileABoxGivesWayMakesTheNextOneWait",
              {{0, Event::Ask, N, u"p", shows(N, u"p"), N},
               {10, Event::Ask, E, u"Socket Error # 101", hides(N), {}},
               {15, Event::Left, N, u"", attention(true), {}},
               {16, Event::Ask, N, u"p", {}, {}},
               {20, Event::Closed, N, u"", {}, {}},
               {30, Event::Back, N, u"", attention(false, wakesIn(Q)), {}},
               {30 + Q, Event::Wake, N, u"", shows(E, u"Socket Error # 101"), E}},
              false}),
    [](const testing::TestParamInfo<Story> &info) { return std::string(info.param.name); });

} // namespace
