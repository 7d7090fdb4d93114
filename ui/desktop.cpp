// SPDX-License-Identifier: MIT
#include "ui/desktop.h"

#include "ui/boxes.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {

// The platform, read once: it does not change while lanwake runs.
const QString &platform()
{
    static const QString name = QGuiApplication::platformName();
    return name;
}

// Whether X's FocusIn or FocusOut is the keyboard coming to one of lanwake's
// windows from another program's, or going from it to another program's:
// not a grab's (the window manager's, while it moves a window), and not
// within one window.
bool betweenPrograms(const xcb_focus_in_event_t *event)
{
    if (event->mode != XCB_NOTIFY_MODE_NORMAL && event->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
        return false;
    switch (event->detail) {
    case XCB_NOTIFY_DETAIL_ANCESTOR:
    case XCB_NOTIFY_DETAIL_VIRTUAL:
    case XCB_NOTIFY_DETAIL_NONLINEAR:
    case XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL:
        return true;
    default:
        return false;
    }
}

// lanwake's top-level window whose X window is `id`, if any.
QWindow *windowOf(xcb_window_t id)
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

} // namespace

bool Desktop::isX11() { return platform() == QLatin1String("xcb"); }

bool Desktop::isWayland() { return platform() == QLatin1String("wayland"); }

Desktop::Desktop(const Boxes &boxes) : m_boxes(boxes), m_front(qApp)
{
    connect(&m_front, &FrontWatch::frontChanged, this, &Desktop::frontChanged);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &Desktop::focusMoved);
    if (isX11())
        qApp->installNativeEventFilter(this);
}

Desktop::~Desktop()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void Desktop::askAttention(QWidget *form)
{
    if (!form)
        return;
    // The urgency hint on X11; on Wayland, a request to activate Form1 that
    // the compositor turns into a mark (Qt 6.4's Wayland plugin does nothing
    // with alert()).
    QApplication::alert(form);
    if (isX11()) {
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            xcb_flush(x11->connection());
    }
    m_attention.ask(form->windowHandle());
}

void Desktop::stopAttention() { m_attention.reset(); }

bool Desktop::keyboardWentWithABox() const
{
    return m_lastFocus && !m_lastFocus->isVisible() && m_boxes.isBox(m_lastFocus);
}

void Desktop::frontChanged(bool inFront)
{
    if (inFront)
        emit cameBack();
    else if (!keyboardWentWithABox())
        emit leftFront();
}

void Desktop::focusMoved(QWindow *focus)
{
    if (focus && isWayland()) {
        const QMessageBox *open = m_boxes.openBox();
        if (open && m_lastFocus && m_lastFocus == open->windowHandle() && !m_boxes.isBox(focus))
            emit boxLeftByKeyboard();
    }
    if (focus)
        m_lastFocus = focus;
}

bool Desktop::formTakes(const QWidget *form, const QWidget *box, const QObject *receiver, const QEvent *event) const
{
    // focusMoved() closes a box once Qt has seen the keyboard go from it to
    // the window. But Qt hands on the keyboard only when the compositor has
    // answered a round trip, and takes every move before that answer as one:
    // when the compositor gives the box the keyboard and takes it away again
    // within that time (KWin 6 minimising a box as it maps, or any box that
    // is minimised while lanwake is slow to read), Qt's focus stays on the
    // window throughout, and the box that is out of sight would take the
    // window's next key.
    // Only a box out of sight, though: one that the person sees on the
    // screen takes the keys that reach the window under it, as on X11
    // (ui/inputgate.h), so that Return meant for it never presses Stop.
    if (!form || !event->spontaneous() || !isWayland() || (box->windowHandle() && box->windowHandle()->isExposed()))
        return false;
    const QWindow *window = form->windowHandle();
    const bool forForm = receiver->isWidgetType() ? static_cast<const QWidget *>(receiver)->window() == form
                                                  : receiver->isWindowType() && receiver == window;
    if (!forForm)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        return QGuiApplication::focusWindow() == window;
    default:
        return false;
    }
}

bool Desktop::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const int type = event->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return false;
    const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
    QWindow *window = windowOf(focus->event);
    if (!window || !betweenPrograms(focus))
        return false;
    if (type == XCB_FOCUS_IN)
        emit cameBack();
    else if (window->isVisible() || !m_boxes.isBox(window))
        emit leftFront();
    return false;
}
