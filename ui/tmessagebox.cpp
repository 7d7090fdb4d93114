// SPDX-License-Identifier: MIT
#include "ui/tmessagebox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHideEvent>
#include <QLayout>
#include <QStyle>
#include <QScreen>
#include <QWindow>

TMessageBox::TMessageBox(Icon icon, const QString &title, QWidget *owner)
    : QMessageBox(icon, title, QString(), Ok, owner)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::NonModal);
}

void TMessageBox::showText(const QString &text)
{
    setText(text);
    if (isVisible() && !isMinimized()) {
        centre(); // the new text may have resized it
        return;
    }
    // Not minimised, as it was if that is how it closed.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TMessageBox::centre()
{
    const QWidget *owner = parentWidget();
    const QScreen *screen = owner ? owner->screen() : this->screen();
    // Before the window manager has framed a box, its frame is taken to
    // be as wide as the owner's.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && owner && owner->windowHandle())
        frame = owner->windowHandle()->frameMargins();
    QRect outer(QPoint(), size().grownBy(frame));
    outer.moveCenter(screen->geometry().center());
    // The client area's place: move() takes the frame's, but only once
    // Qt knows the frame.
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size()));
}

int TMessageBox::titleWidth() const
{
    // The title in the font Qt takes for title bars, beside room for the
    // window's icon and three buttons on either side, as a decoration that
    // centres the title needs: each a square of the title bar's height.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int bar = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), metrics.height());
    return metrics.horizontalAdvance(windowTitle()) + 6 * bar;
}

void TMessageBox::showEvent(QShowEvent *event)
{
    // QMessageBox makes the box as wide as its text and buttons, and leaves
    // too little for its title: the button row, which spans the box, is
    // made as wide as the title needs, with OK in its middle, where it was.
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
        buttons->setMinimumWidth(titleWidth() - margins.left() - margins.right());
        buttons->setCenterButtons(true);
    }
    QMessageBox::showEvent(event); // sizes the box to its text
    centre();
    if (!m_watched && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_watched = true;
    }
}

// OK, Escape and the window manager's close button all close the box
// through its native window, and Qt would destroy that window and make a
// new one at the next show, some of which stays behind each time. Hiding
// the box keeps it for the next time.
bool TMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Close) {
        hide();
        event->ignore();
        return true;
    }
    return QMessageBox::eventFilter(watched, event);
}

void TMessageBox::hideEvent(QHideEvent *event)
{
    QMessageBox::hideEvent(event);
    // Not when the window manager merely unmaps it: that is no closing.
    if (!event->spontaneous())
        emit closed();
}

void TMessageBox::changeEvent(QEvent *event)
{
    QMessageBox::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool now = isMinimized();
    if (now == m_minimised)
        return;
    m_minimised = now;
    if (now)
        emit minimised();
    else
        emit restored();
}
