// SPDX-License-Identifier: MIT
#include "ui/windowgone.h"

#include "ui/desktop.h"

#include <QCoreApplication>

#include <xcb/xproto.h>

WindowGone::WindowGone(QWidget *window) : QObject(window), m_window(window)
{
    if (Desktop::isX11())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGone::~WindowGone()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool WindowGone::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events that another client sent.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    // internalWinId(), not winId(): the latter would make a native window.
    if (!m_gone && m_window->internalWinId() && destroyed->window == m_window->internalWinId()) {
        m_gone = true;
        emit goneNow();
        QMetaObject::invokeMethod(this, &WindowGone::gone, Qt::QueuedConnection);
    }
    return false;
}
