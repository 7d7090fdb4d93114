// SPDX-License-Identifier: MIT
// The rules both windows share, where they are written once. The Qt window's
// use of them is tested in tests/ui_test.cpp and tests/tform1_test.cpp, the
// Windows window's under Wine in tests/windows.
#include "rules/formrules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct IntervalCase {
    const char *name;
    std::u16string text;
    std::optional<int> expected;
};

void PrintTo(const IntervalCase &c, std::ostream *os) { *os << c.name; }

class RepeatInterval : public testing::TestWithParam<IntervalCase> {};

TEST_P(RepeatInterval, IsAWholeNumberOfMillisecondsInRange)
{
    EXPECT_EQ(rules::repeatInterval(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RepeatInterval,
    testing::Values(IntervalCase{"Lowest", u"1000", 1000}, IntervalCase{"Highest", u"86400000", 86400000},
                    IntervalCase{"BelowLowest", u"999", std::nullopt},
                    IntervalCase{"AboveHighest", u"86400001", std::nullopt},
                    IntervalCase{"LeadingZeros", u"0003000", 3000},
                    IntervalCase{"BlanksAround", u" \t\r\n3000\u00a0\u3000", 3000},
                    IntervalCase{"BlankInside", u"3 000", std::nullopt},
                    IntervalCase{"Empty", u"", std::nullopt}, IntervalCase{"OnlyBlanks", u" \t ", std::nullopt},
                    IntervalCase{"Sign", u"+3000", std::nullopt}, IntervalCase{"Minus", u"-3000", std::nullopt},
                    IntervalCase{"Fraction", u"3000.5", std::nullopt},
                    IntervalCase{"Exponent", u"3e3", std::nullopt},
                    // Long enough to overflow any integer on the way.
                    IntervalCase{"Huge", u"184467440737095516161844674407370955161", std::nullopt},
                    IntervalCase{"ArabicIndicDigits", u"\u0663\u0660\u0660\u0660", std::nullopt},
                    IntervalCase{"FullwidthDigits", u"\uff13\uff10\uff10\uff10", std::nullopt}),
    [](const testing::TestParamInfo<IntervalCase> &info) { return std::string(info.param.name); });

TEST(RepeatInterval, RefusalNamesTheRange)
{
    EXPECT_STREQ(rules::kIntervalRefusal, "Interval must be a whole number of milliseconds from 1000 to 86400000.");
}

// A lower-casing that shows which characters went through it.
char32_t marked(char32_t c) { return c == U'A' ? U'a' : c == U'\U00010400' ? U'\U00010428' : c == U'É' ? U'é' : c; }

TEST(TitleFor, KeepsTheFirstCharacterAndLowersTheRestUpToTheFirstDot)
{
    EXPECT_EQ(rules::titleFor(u"AAA.Setup.exe", marked), u"Aaa");
    EXPECT_EQ(rules::titleFor(u"lanwake.exe", marked), u"lanwake");
    EXPECT_EQ(rules::titleFor(u"ÉA", marked), u"Éa");
    EXPECT_EQ(rules::titleFor(u".hidden", marked), u"");
    EXPECT_EQ(rules::titleFor(u"", marked), u"");
    // A character beyond the Basic Multilingual Plane is one character, first
    // or not.
    EXPECT_EQ(rules::titleFor(u"\U00010400\U00010400", marked), u"\U00010400\U00010428");
}

TEST(ErrorText, AppendsAFullStopAfterACharacterAboveIt)
{
    EXPECT_EQ(rules::errorText(u"Socket Error # 10051\r\nx"), u"Socket Error # 10051\r\nx.");
    EXPECT_EQ(rules::errorText(u"Socket Error # 10051\r\n"), u"Socket Error # 10051\r\n");
    EXPECT_EQ(rules::errorText(u"Cannot allocate socket."), u"Cannot allocate socket.");
    EXPECT_EQ(rules::errorText(u"a-"), u"a-");
    EXPECT_EQ(rules::errorText(u"a/"), u"a/.");
    EXPECT_EQ(rules::errorText(u"é"), u"é.");
    EXPECT_EQ(rules::errorText(u""), u"");
}

TEST(AddressBytes, TakesOneByteForEachCharacter)
{
    EXPECT_EQ(rules::addressBytes(u"00-1e-ec-0c-d3-13"), "00-1e-ec-0c-d3-13");
    EXPECT_EQ(rules::addressBytes(u"é\u00a0ÿ"), "\xe9\xa0\xff"); // blanks inside are kept
    EXPECT_EQ(rules::addressBytes(u"€ſ"), "??");
    EXPECT_EQ(rules::addressBytes(u"00-1e-ec-0c-d3-1\U0001F600"), "00-1e-ec-0c-d3-1?");
    // A lone surrogate is a character of its own, too.
    EXPECT_EQ(rules::addressBytes(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}), "a?b?");
    EXPECT_EQ(rules::addressBytes(u""), "");
}

// The window's span on one axis within a work area [0, 1280): where it fits
// it stays; where it would stick out it moves in just enough.
TEST(FitSpan, MovesTheWindowJustEnoughToLieWithinTheWorkArea)
{
    EXPECT_EQ(rules::fitSpan(470, 374, 0, 1280), 470);  // the 96-DPI place
    EXPECT_EQ(rules::fitSpan(906, 374, 0, 1280), 906);  // touching the right edge
    EXPECT_EQ(rules::fitSpan(940, 748, 0, 1280), 532);  // scaled by 2: moved left
    EXPECT_EQ(rules::fitSpan(-30, 374, 0, 1280), 0);    // left of the area
    EXPECT_EQ(rules::fitSpan(289, 238, 30, 800), 289);  // below a panel at the top
    EXPECT_EQ(rules::fitSpan(10, 238, 30, 800), 30);    // under that panel
    EXPECT_EQ(rules::fitSpan(100, 1400, 0, 1280), 0);   // wider than the area: its left edge shows
    EXPECT_EQ(rules::fitSpan(2000, 374, 1280, 2560), 2000); // a second monitor to the right
    EXPECT_EQ(rules::fitSpan(470, 374, -1280, 0), -374);    // one to the left
}

// One meaning of blank for both boxes: what may stand around the period may
// stand around the address, and what may not stand around one stays in the
// other too (where the address's length then makes it the all-zero one).
struct BlankCase {
    const char *name;
    std::u16string character;
    bool blank;
};

void PrintTo(const BlankCase &c, std::ostream *os) { *os << c.name; }

class Blank : public testing::TestWithParam<BlankCase> {};

TEST_P(Blank, CountsAroundTheAddressAsAroundThePeriod)
{
    const std::u16string &c = GetParam().character;
    const std::string address = rules::addressBytes(c + u"00-1e-ec-0c-d3-13" + c);
    const std::optional<int> period = rules::repeatInterval(c + u"3000" + c);
    if (GetParam().blank) {
        EXPECT_EQ(address, "00-1e-ec-0c-d3-13");
        EXPECT_EQ(period, 3000);
    } else {
        EXPECT_EQ(address.size(), 19u);
        EXPECT_EQ(period, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, Blank,
    testing::Values(BlankCase{"Space", u" ", true}, BlankCase{"Tab", u"\t", true},
                    BlankCase{"LineBreak", u"\r\n", true}, BlankCase{"Nul", std::u16string(1, u'\0'), true},
                    BlankCase{"Control1F", u"\x1f", true}, BlankCase{"NextLine", u"\u0085", true},
                    BlankCase{"NoBreakSpace", u"\u00a0", true}, BlankCase{"EnSpace", u"\u2002", true},
                    BlankCase{"NarrowNoBreakSpace", u"\u202f", true}, BlankCase{"IdeographicSpace", u"\u3000", true},
                    BlankCase{"Delete", u"\x7f", false}, BlankCase{"ZeroWidthSpace", u"\u200b", false},
                    BlankCase{"ByteOrderMark", u"\ufeff", false}, BlankCase{"Hyphen", u"-", false}),
    [](const testing::TestParamInfo<BlankCase> &info) { return std::string(info.param.name); });

} // namespace
