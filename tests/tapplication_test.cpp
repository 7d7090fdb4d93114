// SPDX-License-Identifier: MIT
// TApplication's boxes around the real window, on Qt's offscreen platform
// (and, for their memory, under X as tform1_xcb_test): at most one box, no
// error lost, the window free of input while one is open and its keys the
// box's, a quiet time after one closes, the box going with the window.
// Part of tform1_test's binary, which runs inside sandbox/in-netns.sh.
#include "tests/form1fixture.h"

#include "rules/boxpolicy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeySequence>
#include <QStyle>
#include <QWindow>

#include <cstddef>
#include <iostream>
#include <malloc.h>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; g++ 12 ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace std::chrono_literals;
using testing::ElementsAreArray;

class Boxes : public Form1Test {};

TEST_F(Boxes, TicksKeepSendingWhileTheNoticeIsOpenButOpenNoSecondBox)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(waitForDatagram()) << "tick " << i << " sent nothing";
    EXPECT_EQ(TApplication::instance()->openBox(), notice);
    EXPECT_EQ(visibleTopLevelBoxes(), 1);
}

// The title bar shows the whole title beside the window's icon and its three
// buttons, each a square of the bar's height: the notice "p" alone would
// make a box far narrower.
TEST_F(Boxes, BoxesAreAsWideAsTheirTitleNeeds)
{
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    for (const bool error : {false, true}) {
        TApplication::instance()->endQuietTime(); // as Start does
        if (error)
            TApplication::instance()->showError(QStringLiteral("x"));
        else
            TApplication::instance()->showNotice(QStringLiteral("p"));
        QMessageBox *box = waitForBox();
        ASSERT_TRUE(box);
        const int bar = qMax(box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box), metrics.height());
        EXPECT_GE(box->width(), metrics.horizontalAdvance(box->windowTitle()) + 4 * bar)
            << (error ? "the error box" : "the notice") << " is " << box->width() << " wide for the title \""
            << box->windowTitle().toStdString() << '"';
        closeBox(box);
    }
}

TEST_F(Boxes, WindowTakesNoInputWhileABoxIsOpen)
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
TEST_F(Boxes, MinimisedBoxLeavesTheWindowFree)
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

// A box minimised for a moment only, as GNOME's X11 window manager does to a
// window it is still framing, stays open; while minimised it leaves the
// window free, and a tick then shows it again.
TEST_F(Boxes, BoxMinimisedForAMomentStaysOpen)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);

    notice->setWindowState(notice->windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_EQ(TApplication::instance()->openBox(), nullptr);
    notice->setWindowState(notice->windowState() & ~Qt::WindowMinimized);
    QTest::qWait(600);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(TApplication::instance()->openBox(), notice);

    // Minimised again, a tick before the box closes shows it as it was.
    notice->setWindowState(notice->windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    form->Timer1Timer();
    EXPECT_FALSE(notice->isMinimized());
    EXPECT_EQ(TApplication::instance()->openBox(), notice);
    QTest::qWait(600);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(visibleTopLevelBoxes(), 1);
}

// Closing the window ends lanwake whatever box is open: no tick follows, and
// the box goes with the window.
TEST_F(Boxes, ClosingTheWindowStopsTheTimerAndClosesTheBox)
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
        ASSERT_NO_FATAL_FAILURE(openForm());
    }
}

// At most one box, and no error is lost: an error replaces the notice, a
// later error replaces an earlier one, and a send that works leaves the
// error box as it is. Each call of Timer1Timer is one tick.
TEST_F(Boxes, ErrorsReplaceTheNoticeAndAreNeverHidden)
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
TEST_F(Boxes, TicksSoonAfterABoxClosesSendButOpenNoNotice)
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
    sinceClosed.start(); // no later than the box's own clock
    closeBox(notice);
    click(button1); // Stop: the ticks are this test's own again
    EXPECT_EQ(tick(), nullptr);

    // And so does time: ticks open no notice until rules::kQuietTime after
    // the closing, and the first one after that opens it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (notice = tick()) != nullptr; }, rules::kQuietTime + 5000))
        << "no notice once the quiet time was over";
    EXPECT_GE(sinceClosed.elapsed(), rules::kQuietTime) << "a notice opened within the quiet time";
    EXPECT_EQ(notice->text(), QStringLiteral("p"));
}

// A person typing in the window keeps every key: a notice that falls due
// meanwhile waits until they have paused for the quiet time, and the ticks
// go on sending. An error that answers their own press shows at once (see
// Form1Interval and FailedSendShowsTheErrorBoxAndKeepsSingleSendMode).
TEST_F(Boxes, ANoticeDueWhileThePersonTypesWaitsUntilTheyPause)
{
    startRepeating("1000");
    QMessageBox *notice = waitForBox();
    ASSERT_TRUE(notice);
    closeBox(notice); // the quiet time starts: the typing outlasts it

    QElapsedTimer sinceKey;
    QTest::mouseClick(edit1, Qt::LeftButton);
    int sent = 0;
    for (int i = 0; i < 10; ++i) { // 3 s at a person's pace
        QTest::keyClick(edit1, Qt::Key_A);
        sinceKey.start();
        while (sinceKey.elapsed() < 300) {
            QTest::qWait(20);
            while (wire->receive(0ms))
                ++sent;
            ASSERT_EQ(TApplication::instance()->openBox(), nullptr) << "a box opened while the person typed";
        }
    }
    EXPECT_GE(sent, 2) << "the ticks stopped sending while the person typed";
    ASSERT_TRUE(QTest::qWaitFor([] { return TApplication::instance()->openBox() != nullptr; }, rules::kQuietTime + 2000))
        << "the notice that waited never showed";
    EXPECT_GE(sinceKey.elapsed(), rules::kQuietTime - 50) << "the notice showed before the person had paused";
    EXPECT_TRUE(edit1->text().contains(QStringLiteral("aaaaaaaaaa"))) << edit1->text().toStdString();
}

// The keyboard is the open box's wherever the focus is: keys that reach the
// window (its focus went there under the box) close the box and change
// nothing else. Return and Enter press the focused push button, as Space does.
TEST_F(Boxes, KeysThatReachTheWindowUnderABoxGoToTheBox)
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

TEST_F(Boxes, ApplicationShowsErrorsThatLeaveAnyEventHandler)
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
TEST_F(Boxes, OpeningAndClosingBoxesCostsNoLastingMemory)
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
