// SPDX-License-Identifier: MIT
// The box policy as a table: every box that can be open, every box that can
// be asked for, with and without a box closed just before. The time is
// passed in, so nothing here waits. The windows' use of it is tested with
// their real boxes: tests/tapplication_test.cpp on Qt's offscreen platform,
// tests/windows/tapplication_wine_test.cpp under Wine, tests/e2e/desktop-test.sh
// with the real binary.
#include "rules/boxpolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using rules::Box;
using rules::BoxStep;

constexpr std::optional<Box> kNothing = std::nullopt;
constexpr std::optional<long long> kNoneClosed = std::nullopt;

struct BoxCase {
    const char *name;
    Box asked;
    std::optional<Box> open;
    bool openShowsText;
    std::optional<long long> sinceClosed;
    BoxStep expected;
};

void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class BoxPolicy : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxPolicy, GivesTheStepOfTheTable)
{
    const BoxCase &c = GetParam();
    EXPECT_EQ(rules::boxStep(c.asked, c.open, c.openShowsText, c.sinceClosed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BoxPolicy,
    testing::Values(
        // Nothing open: the box opens, a notice only once the quiet time is over.
        BoxCase{"NoticeWithNothingOpen", Box::Notice, kNothing, false, kNoneClosed, BoxStep::Open},
        BoxCase{"ErrorWithNothingOpen", Box::Error, kNothing, false, kNoneClosed, BoxStep::Open},
        BoxCase{"NoticeJustAfterABoxClosed", Box::Notice, kNothing, false, 0, BoxStep::Keep},
        BoxCase{"NoticeAtTheEndOfTheQuietTime", Box::Notice, kNothing, false, rules::kQuietTime - 1,
                BoxStep::Keep},
        BoxCase{"NoticeOnceTheQuietTimeIsOver", Box::Notice, kNothing, false, rules::kQuietTime, BoxStep::Open},
        BoxCase{"NoticeLongAfter", Box::Notice, kNothing, false, 86400000LL * 365, BoxStep::Open},
        BoxCase{"ErrorJustAfterABoxClosed", Box::Error, kNothing, false, 0, BoxStep::Open},
        // A notice open: a notice leaves it, an error takes its place.
        BoxCase{"NoticeOverTheNotice", Box::Notice, Box::Notice, true, kNoneClosed, BoxStep::Keep},
        BoxCase{"NoticeOverTheNoticeAfterAClose", Box::Notice, Box::Notice, true, 0, BoxStep::Keep},
        BoxCase{"ErrorOverTheNotice", Box::Error, Box::Notice, false, kNoneClosed, BoxStep::Replace},
        BoxCase{"ErrorOverTheNoticeAfterAClose", Box::Error, Box::Notice, false, 0, BoxStep::Replace},
        // The error box open: only another error changes it.
        BoxCase{"NoticeOverTheErrorBox", Box::Notice, Box::Error, false, kNoneClosed, BoxStep::Keep},
        BoxCase{"NoticeOverTheErrorBoxLongAfter", Box::Notice, Box::Error, false, rules::kQuietTime * 10,
                BoxStep::Keep},
        BoxCase{"AnotherErrorOverTheErrorBox", Box::Error, Box::Error, false, kNoneClosed, BoxStep::Replace},
        BoxCase{"TheSameErrorOverTheErrorBox", Box::Error, Box::Error, true, kNoneClosed, BoxStep::Keep},
        BoxCase{"TheSameErrorAfterAClose", Box::Error, Box::Error, true, 0, BoxStep::Keep}),
    [](const testing::TestParamInfo<BoxCase> &info) { return std::string(info.param.name); });

// While lanwake is not in front, or a box waits: which box waits, at most
// one, by the same table.
struct BehindCase {
    const char *name;
    Box asked;
    std::optional<Box> current;
    bool currentOpen;
    bool currentShowsText;
    rules::BehindStep expected;
};

void PrintTo(const BehindCase &c, std::ostream *os) { *os << c.name; }

class BoxPolicyBehind : public testing::TestWithParam<BehindCase> {};

TEST_P(BoxPolicyBehind, GivesTheStepOfTheTable)
{
    const BehindCase &c = GetParam();
    EXPECT_EQ(rules::boxStepBehind(c.asked, c.current, c.currentOpen, c.currentShowsText), c.expected);
}

using rules::BehindStep;

INSTANTIATE_TEST_SUITE_P(
    Requests, BoxPolicyBehind,
    testing::Values(
        // Nothing open or waiting: the box waits, whichever it is.
        BehindCase{"NoticeWithNothing", Box::Notice, kNothing, false, false, BehindStep::Wait},
        BehindCase{"ErrorWithNothing", Box::Error, kNothing, false, false, BehindStep::Wait},
        // A notice open or waiting: a notice leaves it; an error waits in
        // its place (the open notice closes: the error box would be a new
        // window, which would take the keyboard).
        BehindCase{"NoticeOverAnOpenNotice", Box::Notice, Box::Notice, true, true, BehindStep::Keep},
        BehindCase{"NoticeOverAWaitingNotice", Box::Notice, Box::Notice, false, true, BehindStep::Keep},
        BehindCase{"ErrorOverAnOpenNotice", Box::Error, Box::Notice, true, false, BehindStep::Wait},
        BehindCase{"ErrorOverAWaitingNotice", Box::Error, Box::Notice, false, false, BehindStep::Wait},
        // An error open or waiting: a notice leaves it, and so does the same
        // error; another error shows in the open error box, or waits in
        // place of the waiting one.
        BehindCase{"NoticeOverAnOpenError", Box::Notice, Box::Error, true, false, BehindStep::Keep},
        BehindCase{"NoticeOverAWaitingError", Box::Notice, Box::Error, false, false, BehindStep::Keep},
        BehindCase{"SameErrorOverAnOpenError", Box::Error, Box::Error, true, true, BehindStep::Keep},
        BehindCase{"SameErrorOverAWaitingError", Box::Error, Box::Error, false, true, BehindStep::Keep},
        BehindCase{"AnotherErrorOverAnOpenError", Box::Error, Box::Error, true, false, BehindStep::Replace},
        BehindCase{"AnotherErrorOverAWaitingError", Box::Error, Box::Error, false, false, BehindStep::Wait}),
    [](const testing::TestParamInfo<BehindCase> &info) { return std::string(info.param.name); });

} // namespace
