// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include "form1ui.h"

#include <memory>

namespace Ui {
class TForm1;
}

// lanwake's one window. Its controls, their texts, states and tab order, and
// the bindings of Button1 and CheckBox1 come from tform1.ui, and so do its
// place and size (through form1ui.h, as the Windows window's do); its font,
// and Timer1, which is not a widget, are set here. Button1 is auto-default
// there, so that Return and keypad Enter press it when it has the focus, as
// Space does (Qt gives that by itself only to buttons in dialogs). The mode
// is never stored: it is read from CheckBox1 and from whether Timer1 runs,
// and what a click does in it is rules/form1mode.h's to decide.
//
//   single send      CheckBox1 unchecked  Edit2 disabled  "Send"   stopped
//   repeat, stopped  checked              enabled         "Start"  stopped
//   repeat, running  checked              enabled         "Stop"   running
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Where the window opens, and its outer size, frame included: the
    // geometry tform1.ui gives the window, which uic takes for the size of
    // its client area until fitFrame knows the frame.
    static constexpr QPoint kPosition{form1ui::kWindow.left, form1ui::kWindow.top};
    static constexpr QSize kOuterSize{form1ui::kWindow.width, form1ui::kWindow.height};
    // kPosition, moved just enough for the whole window to lie in the work
    // area of its screen.
    static QPoint placeOnScreen();

public slots:
    // Single send: sends one packet. Repeat mode: starts or stops Timer1.
    void Button1Click();
    // Switches between single send and repeat mode.
    void CheckBox1Click();
    // Each tick in repeat mode: sends one packet, then shows the notice "p".
    void Timer1Timer();

protected:
    bool event(QEvent *event) override;
    // However the window is closed, lanwake ends: the timer stops and the
    // open box goes with the window.
    void closeEvent(QCloseEvent *event) override;

private:
    void fitFrame();

    // First: event() reads it as soon as the members below are made, since
    // making Timer1 with this window as its parent sends the window an event.
    bool m_frameFitted = false;
    std::unique_ptr<Ui::TForm1> ui;
    QTimer *Timer1;
};
