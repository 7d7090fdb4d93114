// SPDX-License-Identifier: MIT
// The real window on Qt's offscreen platform, driven by real clicks, with its
// packets caught on the wire. The binary runs inside sandbox/in-netns.sh.
#include "sandbox/sandbox.h"
#include "ui/tapplication.h"
#include "ui/tform1.h"
#include "rules/formrules.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cstddef>
#include <malloc.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ 12 ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace std::chrono_literals;
using testing::ElementsAreArray;

constexpr wake::HardwareAddress kStartupAddress{0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13};
const QString kIntervalError =
    QStringLiteral("Interval must be a whole number of milliseconds from 1000 to 86400000.");

int visibleTopLevelBoxes()
{
    int boxes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        boxes += qobject_cast<QMessageBox *>(w) && w->isVisible();
    return boxes;
}

enum class Mode { SingleSend, RepeatStopped, RepeatRunning };

class Form1Test : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SANDBOX();
        wire.emplace("lw1", wake::kWakePort);
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        edit1 = control<QLineEdit>("Edit1");
        button1 = control<QPushButton>("Button1");
        checkBox1 = control<QCheckBox>("CheckBox1");
        edit2 = control<QLineEdit>("Edit2");
        timer1 = control<QTimer>("Timer1");
    }

    void TearDown() override
    {
        while (QMessageBox *box = TApplication::instance()->openBox())
            closeBox(box);
        form.reset();
    }

    template <typename T> T *control(const char *name)
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            ADD_FAILURE() << "no " << name;
        return found;
    }

    // A click as the window system delivers it: to the window, where modality
    // applies, at the widget's centre.
    static void click(QWidget *widget)
    {
        QWidget *window = widget->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(window, widget->rect().center()));
    }

    static void closeBox(QMessageBox *box)
    {
        const QPointer<QMessageBox> closing(box); // deletes itself on close
        click(box->button(QMessageBox::Ok));
        EXPECT_TRUE(!closing || !closing->isVisible());
        EXPECT_EQ(TApplication::instance()->openBox(), nullptr);
    }

    // The datagram that reaches the wire within `timeout`, with Qt's event
    // loop running meanwhile so that the repeat timer can tick.
    std::optional<sandbox::Datagram> waitForDatagram(std::chrono::milliseconds timeout = 5s)
    {
        std::optional<sandbox::Datagram> datagram;
        if (!QTest::qWaitFor([&] { return (datagram = wire->receive(0ms)).has_value(); }, int(timeout.count())))
            return std::nullopt;
        return datagram;
    }

    bool nothingOnTheWire() { return !wire->receive(200ms); }

    static QMessageBox *waitForBox(int timeoutMs = 3000)
    {
        if (!QTest::qWaitFor([] { return TApplication::instance()->openBox() != nullptr; }, timeoutMs))
            return nullptr;
        return TApplication::instance()->openBox();
    }

    void expectMode(Mode mode)
    {
        const bool repeat = mode != Mode::SingleSend;
        EXPECT_EQ(checkBox1->isChecked(), repeat);
        EXPECT_EQ(edit2->isEnabled(), repeat);
        EXPECT_EQ(timer1->isActive(), mode == Mode::RepeatRunning);
        const char *caption = mode == Mode::SingleSend ? "Send" : mode == Mode::RepeatStopped ? "Start" : "Stop";
        EXPECT_EQ(button1->text().toStdString(), caption);
    }

    void startRepeating(const char *interval)
    {
        if (!checkBox1->isChecked())
            click(checkBox1);
        edit2->setText(QString::fromLatin1(interval));
        click(button1);
    }

    std::optional<sandbox::Receiver> wire;
    std::unique_ptr<TForm1> form;
    QLineEdit *edit1 = nullptr;
    QPushButton *button1 = nullptr;
    QCheckBox *checkBox1 = nullptr;
    QLineEdit *edit2 = nullptr;
    QTimer *timer1 = nullptr;
};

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

TEST_F(Form1Test, TicksKeepSendingWhileTheNoticeIsOpenButOpenNoSecondBox)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(waitForDatagram()) << "tick " << i << " sent nothing";
    EXPECT_EQ(TApplication::instance()->openBox(), notice);
    EXPECT_EQ(visibleTopLevelBoxes(), 1);
}

TEST_F(Form1Test, WindowTakesNoInputWhileABoxIsOpen)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);

    click(button1); // would stop the timer
    click(checkBox1);
    QTest::keyClicks(edit1, QStringLiteral("x"));
    expectMode(Mode::RepeatRunning);
    EXPECT_EQ(edit1->text(), QStringLiteral("00-1e-ec-0c-d3-13"));
    EXPECT_EQ(TApplication::instance()->openBox(), notice);

    // Once it is closed, the same click stops the timer.
    closeBox(notice);
    click(button1);
    expectMode(Mode::RepeatStopped);
}

// A box the user cannot see leaves the window free: minimising one closes it.
TEST_F(Form1Test, MinimisedBoxLeavesTheWindowFree)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);

    notice->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 2000));
    EXPECT_EQ(TApplication::instance()->openBox(), nullptr);

    // A tick after Stop and Start shows the notice again, as it was before.
    click(button1);
    click(button1);
    form->Timer1Timer();
    ASSERT_EQ(TApplication::instance()->openBox(), notice);
    EXPECT_FALSE(notice->isMinimized());
    notice->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 2000));

    click(button1);
    expectMode(Mode::RepeatStopped);
}

// Closing the window ends lanwake whatever box is open: no tick follows, and
// the box goes with the window.
TEST_F(Form1Test, ClosingTheWindowStopsTheTimerAndClosesTheBox)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "error box open" : "notice open");
        std::optional<sandbox::UnreachableNamespace> unreachable;
        if (failing)
            unreachable.emplace().enter();
        startRepeating("1000");
        QMessageBox *box = waitForBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->icon(), failing ? QMessageBox::Critical : QMessageBox::NoIcon);
        if (unreachable)
            unreachable->leave();
        while (wire->receive(0ms)) {
        }

        EXPECT_TRUE(form->close());
        EXPECT_FALSE(timer1->isActive());
        EXPECT_EQ(TApplication::instance()->openBox(), nullptr);
        // With no window left, the event loop ends.
        for (const QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " still shows";
        QTest::qWait(1500); // a period and a half
        EXPECT_TRUE(nothingOnTheWire());

        // A fresh window for the next round.
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        button1 = control<QPushButton>("Button1");
        checkBox1 = control<QCheckBox>("CheckBox1");
        edit2 = control<QLineEdit>("Edit2");
        timer1 = control<QTimer>("Timer1");
        edit1 = control<QLineEdit>("Edit1");
    }
}

// At most one box, and no error is lost: an error replaces the notice, a
// later error replaces an earlier one, and a send that works leaves the
// error box as it is. Each call of Timer1Timer is one tick.
TEST_F(Form1Test, ErrorsReplaceTheNoticeAndAreNeverHidden)
{
    const QString unreachableText = QStringLiteral("Socket Error # 101\nNetwork is unreachable.");
    form->Timer1Timer();
    ASSERT_TRUE(wire->receive(2s));
    QMessageBox *notice = TApplication::instance()->openBox();
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->text(), QStringLiteral("p"));

    sandbox::UnreachableNamespace unreachable;
    unreachable.enter();
    form->Timer1Timer();
    unreachable.leave();
    QMessageBox *error = TApplication::instance()->openBox();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    EXPECT_EQ(error->text(), unreachableText);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(visibleTopLevelBoxes(), 1);

    TApplication::instance()->showError(QStringLiteral("Socket Error # 10055\r\nNo buffer space available"));
    EXPECT_EQ(TApplication::instance()->openBox(), error);
    EXPECT_EQ(error->text(), QStringLiteral("Socket Error # 10055\nNo buffer space available."));

    form->Timer1Timer(); // sends, and leaves the error for the user to read
    EXPECT_TRUE(wire->receive(2s));
    EXPECT_EQ(TApplication::instance()->openBox(), error);
    EXPECT_EQ(error->text(), QStringLiteral("Socket Error # 10055\nNo buffer space available."));
    EXPECT_EQ(visibleTopLevelBoxes(), 1);

    closeBox(error);
}

// Just after the user closes a box, a tick sends but opens no notice, which
// would take the click on Stop; an error box opens all the same. The quiet
// time ends after rules::kQuietTime, or when Start is pressed.
TEST_F(Form1Test, TicksSoonAfterABoxClosesSendButOpenNoNotice)
{
    TApplication *app = TApplication::instance();
    auto tick = [&] {
        form->Timer1Timer();
        EXPECT_TRUE(wire->receive(2s)) << "the tick sent nothing";
        return app->openBox();
    };
    QElapsedTimer sinceClosed;
    for (const char *closing : {"the notice", "the error box"}) {
        SCOPED_TRACE(closing);
        QMessageBox *box = nullptr;
        if (closing == std::string("the notice")) {
            box = tick();
        } else {
            sandbox::UnreachableNamespace unreachable;
            unreachable.enter();
            form->Timer1Timer();
            unreachable.leave();
            box = app->openBox();
        }
        ASSERT_TRUE(box);
        closeBox(box);
        sinceClosed.start();
        EXPECT_EQ(tick(), nullptr);
        EXPECT_EQ(tick(), nullptr);
    }

    sandbox::UnreachableNamespace unreachable;
    unreachable.enter();
    form->Timer1Timer();
    unreachable.leave();
    QMessageBox *error = app->openBox();
    ASSERT_TRUE(error) << "a failed tick in the quiet time showed no error";
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    closeBox(error);
    sinceClosed.start();

    // Start ends it: the first tick of a fresh start shows its notice.
    click(checkBox1);
    click(button1);
    QMessageBox *notice = tick();
    ASSERT_TRUE(notice) << "no notice after Start";
    closeBox(notice);
    sinceClosed.start();
    click(button1); // Stop: the ticks are this test's own again
    EXPECT_EQ(tick(), nullptr);

    // And so does time.
    QTest::qWait(rules::kQuietTime - int(sinceClosed.elapsed()) + 50);
    notice = tick();
    ASSERT_TRUE(notice) << "no notice once the quiet time was over";
    EXPECT_EQ(notice->text(), QStringLiteral("p"));
}

// The keyboard is the open box's wherever the focus is: keys that reach the
// window (its focus went there under the box) close the box and change
// nothing else. Return and Enter press the focused push button, as Space does.
TEST_F(Form1Test, KeysThatReachTheWindowUnderABoxGoToTheBox)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        startRepeating("1000");
        QMessageBox *notice = waitForBox();
        ASSERT_TRUE(notice);
        QTest::keyClick(button1, key);
        EXPECT_EQ(TApplication::instance()->openBox(), nullptr) << "the key did not close the notice";
        expectMode(Mode::RepeatRunning);

        if (key == Qt::Key_Escape)
            click(button1);
        else
            QTest::keyClick(button1, key); // Stop, now that no box is open
        expectMode(Mode::RepeatStopped);
    }

    click(checkBox1);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(button1, key);
        EXPECT_TRUE(wire->receive(2s)) << QKeySequence(key).toString().toStdString() << " on Send sent nothing";
    }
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

// An error from any other event reaches the application object, which shows
// it and goes on.
class Throws : public QObject {
public:
    explicit Throws(std::exception_ptr error) : m_error(error) {}
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            std::rethrow_exception(m_error);
        return QObject::event(event);
    }

private:
    std::exception_ptr m_error;
};

TEST_F(Form1Test, ApplicationShowsErrorsThatLeaveAnyEventHandler)
{
    struct Case {
        std::exception_ptr error;
        QString shown;
    };
    for (const Case &c : {Case{std::make_exception_ptr(std::runtime_error("Disk on fire")), "Disk on fire."},
                          Case{std::make_exception_ptr(42), "Unknown error."}}) {
        Throws thrower(c.error);
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        QMessageBox *box = TApplication::instance()->openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), c.shown);
        closeBox(box);
    }
}

// What the heap holds that has not been given back. AddressSanitizer has an
// allocator of its own, which mallinfo2() knows nothing of.
long long liveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// Hours of repeat mode open and close a box every second: that must cost
// nothing that stays. Where it counts, under X (tform1_xcb_test), a box
// whose native window is remade at each show leaves some behind each time.
TEST_F(Form1Test, OpeningAndClosingBoxesCostsNoLastingMemory)
{
    TApplication *app = TApplication::instance();
    auto openAndClose = [&](int boxes) {
        for (int i = 0; i < boxes; ++i) {
            if (i % 2) {
                app->showError(QStringLiteral("Socket Error # 101\r\nNetwork is unreachable"));
            } else {
                app->endQuietTime(); // as Start does: the box is what this measures
                app->showNotice(QStringLiteral("p"));
            }
            const QPointer<QMessageBox> box = app->openBox();
            ASSERT_TRUE(box);
            // Each box shows and goes as the window system sees it, as it
            // does for a person who reads it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.data()));
            const QPointer<QWindow> window = box->windowHandle();
            closeBox(box);
            // Let whatever the closing left for later happen now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isExposed(); }, 5000));
        }
    };
    openAndClose(100);
    QTest::qWait(300); // whatever else the window system has to say
    const long long after100 = liveHeapBytes();
    openAndClose(1900);
    QTest::qWait(300);
    const long long after2000 = liveHeapBytes();
    std::cout << "live heap after 100 boxes: " << after100 << " bytes, after 2000: " << after2000 << " bytes ("
              << std::showpos << after2000 - after100 << std::noshowpos << ")\n";
    EXPECT_LE(after2000 - after100, 64 * 1024);
}

} // namespace
