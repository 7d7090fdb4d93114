// SPDX-License-Identifier: MIT
// The real window on Qt's offscreen platform, driven by real clicks, with its
// packets caught on the wire: its controls, its modes and its sends. The
// boxes' policy is TApplication's, tested in tapplication_test.cpp. The
// binary runs inside sandbox/in-netns.sh.
#include "tests/form1fixture.h"

#include "rules/boxpolicy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QScreen>
#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAreArray;

const QString kIntervalError =
    QStringLiteral("Interval must be a whole number of milliseconds from 1000 to 86400000.");

TEST_F(Form1Test, OpensAsDescribed)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    // The outer size, frame included, wherever the platform draws one.
    EXPECT_EQ(form->frameGeometry(), QRect(470, 289, 374, 119));

    struct Expected {
        QWidget *widget;
        QRect geometry;
        const char *text;
        bool enabled;
    };
    for (const Expected &c : {Expected{edit1, {8, 8, 201, 21}, "00-1e-ec-0c-d3-13", true},
                              Expected{button1, {224, 8, 89, 65}, "Send", true},
                              Expected{checkBox1, {8, 48, 89, 25}, "CheckBox1", true},
                              Expected{edit2, {120, 48, 89, 21}, "3000", false}}) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.geometry);
        EXPECT_EQ(c.widget->property("text").toString().toStdString(), c.text);
        EXPECT_EQ(c.widget->isEnabled(), c.enabled);
    }
    expectMode(Mode::SingleSend);

    // Tab order: Edit1, Button1, CheckBox1, Edit2.
    EXPECT_EQ(edit1->nextInFocusChain(), button1);
    EXPECT_EQ(button1->nextInFocusChain(), checkBox1);
    EXPECT_EQ(checkBox1->nextInFocusChain(), edit2);
}

TEST_F(Form1Test, SendSendsOnePacketAndShowsNothing)
{
    click(button1);

    const auto datagram = wire->receive(2s);
    ASSERT_TRUE(datagram);
    EXPECT_THAT(datagram->bytes, ElementsAreArray(wake::BuildMagicPacket(kStartupAddress)));
    EXPECT_TRUE(nothingOnTheWire());
    EXPECT_EQ(TApplication::instance()->openBox(), nullptr);
    expectMode(Mode::SingleSend);
}

TEST_F(Form1Test, SendsWhatIsTypedInTheAddressBox)
{
    edit1->clear();
    QTest::keyClicks(edit1, QStringLiteral("  0A:0b:0C:0d:0E:0f  "));
    click(button1);
    const auto typed = wire->receive(2s);
    ASSERT_TRUE(typed);
    EXPECT_THAT(typed->bytes, ElementsAreArray(wake::BuildMagicPacket({0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})));

    // One character beyond the BMP counts once: the text is still 17 long
    // and only its last pair is lost.
    edit1->setText(QString::fromUtf8("00-1e-ec-0c-d3-1\U0001F600"));
    click(button1);
    const auto emoji = wire->receive(2s);
    ASSERT_TRUE(emoji);
    EXPECT_THAT(emoji->bytes, ElementsAreArray(wake::BuildMagicPacket({0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x00})));
}

TEST_F(Form1Test, CheckingAndUncheckingSwitchesModeWithoutSending)
{
    click(checkBox1);
    expectMode(Mode::RepeatStopped);

    click(checkBox1);
    expectMode(Mode::SingleSend);
    EXPECT_TRUE(nothingOnTheWire());
}

TEST_F(Form1Test, StartSendsNothingUntilTheFirstTickThenSendsAndShowsTheNotice)
{
    click(checkBox1);
    edit2->setText(QStringLiteral("1000"));
    QElapsedTimer sinceStart;
    sinceStart.start();
    click(button1);
    expectMode(Mode::RepeatRunning);
    EXPECT_EQ(timer1->interval(), 1000);

    const auto datagram = waitForDatagram();
    ASSERT_TRUE(datagram);
    EXPECT_GE(sinceStart.elapsed(), 990) << "the first packet must wait one period";
    EXPECT_THAT(datagram->bytes, ElementsAreArray(wake::BuildMagicPacket(kStartupAddress)));

    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), QStringLiteral("p"));
    EXPECT_EQ(notice->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(notice->windowTitle(), TApplication::instance()->title());
    EXPECT_EQ(notice->standardButtons(), QMessageBox::Ok);
    // It belongs to the window, yet is centred on the screen, not on the window.
    EXPECT_EQ(notice->windowHandle()->transientParent(), form->windowHandle());
    const QPoint offCentre = notice->frameGeometry().center() - notice->screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "off by " << offCentre.x() << ", " << offCentre.y();
    expectMode(Mode::RepeatRunning);
}

TEST_F(Form1Test, StopStopsTheTimerAndStartBeginsAFreshPeriod)
{
    startRepeating("1000");
    click(button1);
    expectMode(Mode::RepeatStopped);
    QTest::qWait(1300);
    EXPECT_TRUE(nothingOnTheWire());

    click(button1);
    expectMode(Mode::RepeatRunning);
    EXPECT_TRUE(waitForDatagram());
}

TEST_F(Form1Test, UncheckingWhileRunningStopsAndCheckingAgainGivesStart)
{
    startRepeating("1000");
    click(checkBox1);
    expectMode(Mode::SingleSend);

    click(checkBox1);
    expectMode(Mode::RepeatStopped);
    QTest::qWait(1300);
    EXPECT_TRUE(nothingOnTheWire());
}

TEST_F(Form1Test, EachTickReadsTheAddressAnew)
{
    startRepeating("1000");
    ASSERT_TRUE(waitForDatagram());
    closeBox(waitForBox());

    edit1->setText(QStringLiteral("01-02-03-04-05-06"));
    // A tick may have been on its way while the text changed; the one after
    // it must carry the new address.
    std::optional<sandbox::Datagram> next;
    for (int i = 0; i < 3; ++i) {
        if (QMessageBox *box = TApplication::instance()->openBox())
            closeBox(box);
        next = waitForDatagram();
        ASSERT_TRUE(next);
        if (next->bytes[6] == 0x01)
            break;
    }
    EXPECT_THAT(next->bytes, ElementsAreArray(wake::BuildMagicPacket({1, 2, 3, 4, 5, 6})));
}

TEST_F(Form1Test, WrongShapeAddressStillSendsAndShowsTheNotice)
{
    edit1->setText(QStringLiteral("001eec0cd313"));
    startRepeating("1000");

    const auto datagram = waitForDatagram();
    ASSERT_TRUE(datagram);
    EXPECT_THAT(datagram->bytes, ElementsAreArray(wake::BuildMagicPacket({})));
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), QStringLiteral("p"));
}

struct IntervalCase {
    const char *text;
    int accepted; // 0: refused
};

void PrintTo(const IntervalCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

class Form1Interval : public Form1Test, public testing::WithParamInterface<IntervalCase> {};

TEST_P(Form1Interval, IsReadWhenStartIsPressed)
{
    click(checkBox1);
    edit2->setText(QString::fromUtf8(GetParam().text));
    click(button1);

    if (GetParam().accepted) {
        expectMode(Mode::RepeatRunning);
        EXPECT_EQ(timer1->interval(), GetParam().accepted);
        EXPECT_EQ(TApplication::instance()->openBox(), nullptr);
    } else {
        expectMode(Mode::RepeatStopped);
        QMessageBox *box = TApplication::instance()->openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), kIntervalError);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Form1Interval,
                         testing::Values(IntervalCase{"1000", 1000}, IntervalCase{"3000", 3000},
                                         IntervalCase{" \t2500 ", 2500}, IntervalCase{"01000", 1000},
                                         IntervalCase{"86400000", 86400000}, IntervalCase{"999", 0},
                                         IntervalCase{"100", 0},
                                         IntervalCase{"0", 0}, IntervalCase{"86400001", 0}, IntervalCase{"", 0},
                                         IntervalCase{"   ", 0}, IntervalCase{"abc", 0}, IntervalCase{"3.5", 0},
                                         IntervalCase{"1e3", 0}, IntervalCase{"-500", 0}, IntervalCase{"+500", 0},
                                         IntervalCase{"3 000", 0}, IntervalCase{"99999999999999999999999", 0},
                                         IntervalCase{"\u0661\u0660\u0660\u0660", 0})); // Arabic-Indic 1000

TEST_F(Form1Test, FailedSendShowsTheErrorBoxAndKeepsSingleSendMode)
{
    sandbox::UnreachableNamespace unreachable;
    unreachable.enter();
    click(button1);
    unreachable.leave();

    QMessageBox *box = TApplication::instance()->openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Socket Error # 101\nNetwork is unreachable."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), TApplication::instance()->title());
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    expectMode(Mode::SingleSend);
    EXPECT_TRUE(nothingOnTheWire());

    closeBox(box);
    click(button1);
    EXPECT_TRUE(wire->receive(2s)) << "sending works again once the network is back";
}

TEST_F(Form1Test, FailedTickShowsTheErrorNotTheNoticeAndTheTimerGoesOn)
{
    sandbox::UnreachableNamespace unreachable;
    unreachable.enter();
    startRepeating("1000");

    QMessageBox *box = waitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Socket Error # 101\nNetwork is unreachable."));
    expectMode(Mode::RepeatRunning);

    // The next tick fails too and shows its own error once this one is closed.
    closeBox(box);
    QMessageBox *again = waitForBox();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->icon(), QMessageBox::Critical);
    closeBox(again);

    // With the network back, ticks send and show the notice, once the quiet
    // time after the closing is over.
    unreachable.leave();
    ASSERT_TRUE(waitForDatagram());
    QMessageBox *notice = waitForBox(rules::kQuietTime + 3000);
    ASSERT_TRUE(notice);
    if (notice->icon() == QMessageBox::Critical) { // a tick that failed just before leave()
        closeBox(notice);
        notice = waitForBox(rules::kQuietTime + 3000);
        ASSERT_TRUE(notice);
    }
    EXPECT_EQ(notice->text(), QStringLiteral("p"));
    expectMode(Mode::RepeatRunning);
}

} // namespace
