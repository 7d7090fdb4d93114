// SPDX-License-Identifier: MIT
// The Qt window's title and error box's text: the shared rules applied to
// QStrings.
#include "ui/tapplication.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    const char *input;
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << '"' << c.input << '"'; }

class TitleFor : public testing::TestWithParam<TextCase> {};

TEST_P(TitleFor, IsTheFileNameUpToItsFirstDotWithTheRestLowerCase)
{
    EXPECT_EQ(TApplication::titleFor(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, TitleFor,
                         testing::Values(TextCase{"/usr/bin/lanwake", "lanwake"}, TextCase{"lanwake", "lanwake"},
                                         TextCase{"/opt/x/LANWAKE", "Lanwake"},
                                         TextCase{"/home/u/LanWake.EXE", "Lanwake"},
                                         TextCase{"./my.tool.bin", "my"}, TextCase{"/a.b/c.d/WakeUp", "Wakeup"},
                                         TextCase{"/x/ÉVEIL.1", "Éveil"}, TextCase{"/x/.hidden", ""},
                                         TextCase{"/x/Lan Wake", "Lan wake"}));

class ErrorText : public testing::TestWithParam<TextCase> {};

TEST_P(ErrorText, AppendsAFullStopAfterACharacterAboveIt)
{
    EXPECT_EQ(TApplication::errorText(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorText,
    testing::Values(TextCase{"Socket Error # 101\r\nNetwork is unreachable",
                             "Socket Error # 101\r\nNetwork is unreachable."},
                    TextCase{"Cannot allocate socket.", "Cannot allocate socket."},
                    TextCase{"Socket Error # 9999\r\n", "Socket Error # 9999\r\n"}, // ends in a control character
                    TextCase{"Failed!", "Failed!"},                               // '!' sorts before '.'
                    TextCase{"a-", "a-"}, TextCase{"a/", "a/."}, TextCase{"1", "1."}, TextCase{"", ""},
                    TextCase{"Erreur réseau é", "Erreur réseau é."}));

} // namespace
