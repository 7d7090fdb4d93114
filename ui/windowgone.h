// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// Tells when another X client destroys a window's native window (as
// `xdotool windowclose` does): Qt itself would go on as though the window
// were merely unmapped. Does nothing on other platforms.
class WindowGone : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit WindowGone(QWidget *window);
    ~WindowGone() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // At once, from within the reading of X's events, so that input X sent
    // after the destruction, read in the same batch and handled before
    // gone(), finds the box it belonged to closed already. Nothing may be
    // destroyed here.
    void goneNow();
    // Queued: emitted from the event loop, after the native event is done with.
    void gone();

private:
    QPointer<QWidget> m_window;
    bool m_gone = false; // told once
};
