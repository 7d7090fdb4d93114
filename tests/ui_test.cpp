// SPDX-License-Identifier: MIT
// The window's rules that need no window: the title, the error box's text
// and the 8-bit form of the address.
#include "ui/addresstext.h"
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

struct BytesCase {
    const char *name;
    QString text;
    std::string expected;
};

void PrintTo(const BytesCase &c, std::ostream *os) { *os << c.name; }

class AddressBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(AddressBytes, TakesOneByteForEachCharacter)
{
    EXPECT_EQ(addressBytes(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressBytes,
    testing::Values(BytesCase{"Ascii", QStringLiteral("00-1e-ec-0c-d3-13"), "00-1e-ec-0c-d3-13"},
                    BytesCase{"Latin1", QString::fromUtf8("é\u00a0ÿ"), "\xe9\xa0\xff"},
                    BytesCase{"BlanksAround", QString::fromUtf8("\u3000 00-1e-ec-0c-d3-13\u00a0"), "00-1e-ec-0c-d3-13"},
                    BytesCase{"BeyondLatin1", QString::fromUtf8("€ſ"), "??"},
                    // A character outside the BMP is two UTF-16 units but one character.
                    BytesCase{"BeyondBmp", QString::fromUtf8("00-1e-ec-0c-d3-1\U0001F600"), "00-1e-ec-0c-d3-1?"},
                    BytesCase{"Empty", QString(), ""}),
    [](const testing::TestParamInfo<BytesCase> &info) { return std::string(info.param.name); });

} // namespace
