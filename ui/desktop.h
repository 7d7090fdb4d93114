// SPDX-License-Identifier: MIT
#pragma once

#include "ui/frontwatch.h"
#include "ui/waylandattention.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class Boxes;
class QWidget;
class QWindow;

// What differs from one desktop to the next, in one place: the platform is
// read here and nowhere else. It tells the boxes (ui/boxes.h) when another
// program comes in front of lanwake and when lanwake is in front again, and
// asks the desktop for the person's attention the desktop's way.
//
// - X11: Qt makes the application inactive only a moment after its window
//   has lost the keyboard (it waits for the keyboard to come to another of
//   its windows), and a tick in that moment would open a box over the
//   other program. So the keyboard's leaving and coming is read from X's
//   own FocusOut and FocusIn as they arrive. The urgency hint that asks for
//   attention is sent to the X server at once: Qt would leave the request
//   in its buffer until the next event of any kind reaches lanwake.
// - Wayland: what the compositor says is in front is in front, whatever
//   the seat's keyboard does (ui/frontwatch.h). A compositor never tells a
//   client that a window was minimised. A box whose keyboard the window under it takes is closed:
//   it may be out of sight, and the keys and clicks there are the
//   window's. With a Qt older than 6.8, the request for attention is made
//   here (ui/waylandattention.h).
class Desktop : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit Desktop(const Boxes &boxes);
    ~Desktop() override;

    static bool isX11();
    static bool isWayland();

    // Tells of any change of the front that the desktop has made known but
    // that has not been read yet (leftFront(), cameBack()): before a box is
    // decided on.
    void check() { m_front.check(); }
    // Asks for the person's attention to `form`, or stops asking.
    void askAttention(QWidget *form);
    void stopAttention();

    // On Wayland, whether `event`, for `receiver`, is a press that `form`
    // takes though `box` is open, out of sight (minimised, which Qt is not
    // told): a key (the compositor sends keys only to the window with the
    // keyboard, whatever Qt has yet to hand on), or a click or touch while
    // Qt's focus is on the form. The box is closed.
    bool formTakes(const QWidget *form, const QWidget *box, const QObject *receiver, const QEvent *event) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void leftFront();
    void cameBack();
    // Wayland: the window under the open box took its keyboard.
    void boxLeftByKeyboard();

private:
    void frontChanged(bool inFront);
    void focusMoved(QWindow *focus);
    // A box that was just closed took the keyboard with it: on X with no
    // window manager it goes to no window at all, and no other program is
    // in front.
    bool keyboardWentWithABox() const;

    const Boxes &m_boxes;
    QPointer<QWindow> m_lastFocus; // the last of lanwake's windows that had the keyboard
    FrontWatch m_front;
    WaylandAttention m_attention;
};
