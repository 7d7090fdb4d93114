// SPDX-License-Identifier: MIT
#include "ui/inputgate.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Whether an event for `receiver` is one for `box`. Objects that are neither
// widgets nor windows are left alone.
bool isFor(const QObject *receiver, const QWidget *box)
{
    if (receiver->isWidgetType())
        return static_cast<const QWidget *>(receiver)->window() == box;
    if (receiver->isWindowType())
        return static_cast<const QWindow *>(receiver) == box->windowHandle();
    return true;
}

} // namespace

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}

QObject *gatedReceiver(QObject *receiver, QEvent *event, QWidget *box)
{
    if (isFor(receiver, box))
        return receiver;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        box->raise();
        box->activateWindow();
        return nullptr;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The keyboard focus has gone to another window under the box (a
        // wheel notch over it, the task bar): the keys are the box's all
        // the same, so that Return, Space and Escape close it. The focus
        // itself stays where it went: the window manager's own keys, such
        // as Alt+F4 on the window, still act there.
        return box->focusWidget() ? box->focusWidget() : box;
    default:
        return nullptr;
    }
}
