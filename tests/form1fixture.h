// SPDX-License-Identifier: MIT
// The real window on Qt's offscreen platform, driven by real clicks, with its
// packets caught on the wire: what tform1_test.cpp and tapplication_test.cpp
// share. Their binary runs inside sandbox/in-netns.sh.
#pragma once

#include "sandbox/sandbox.h"
#include "ui/tapplication.h"
#include "ui/tform1.h"
#include "wake/magicpacket.h"
#include "wake/sendmagicpacket.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

inline constexpr wake::HardwareAddress kStartupAddress{0x00, 0x1E, 0xEC, 0x0C, 0xD3, 0x13};

inline int visibleTopLevelBoxes()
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
        ASSERT_NO_FATAL_FAILURE(openForm());
    }

    // A fresh window, shown, in place of any earlier one, and its controls.
    void openForm()
    {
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
    std::optional<sandbox::Datagram> waitForDatagram(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::optional<sandbox::Datagram> datagram;
        if (!QTest::qWaitFor([&] { return (datagram = wire->receive(std::chrono::milliseconds(0))).has_value(); }, int(timeout.count())))
            return std::nullopt;
        return datagram;
    }

    bool nothingOnTheWire() { return !wire->receive(std::chrono::milliseconds(200)); }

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
