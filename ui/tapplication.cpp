// SPDX-License-Identifier: MIT
#include "ui/tapplication.h"

#include "rules/formrules.h"
#include "ui/applicationicon.h"
#include "ui/inputgate.h"
#include "ui/tmessagebox.h"
#include "ui/windowgone.h"
#include "ui/windowrole.h"

#include <QAccessible>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <optional>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath())),
      m_waitingTimer(new QTimer(this))
{
    m_waitingTimer->setSingleShot(true);
    m_waitingTimer->setInterval(rules::kQuietTime);
    connect(m_waitingTimer, &QTimer::timeout, this, &TApplication::showWaitingBox);
    connect(this, &QGuiApplication::applicationStateChanged, this, &TApplication::stateChanged);
    connect(this, &QGuiApplication::focusWindowChanged, this, &TApplication::focusMoved);
    // Ties the running windows to the desktop entry: desktops match them
    // through this (the Wayland app_id) and the entry's StartupWMClass.
    setDesktopFileName(QStringLiteral(LANWAKE_APP_ID));
    setApplicationIcon(this);
    QAccessible::installFactory(&windowAccessible);
}

TApplication::~TApplication()
{
    // Boxes without an owner are the application's own.
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (box && !box->parent())
            delete box;
}

QString TApplication::titleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName();
    return QString::fromStdU16String(
        rules::titleFor(name.toStdU16String(), [](char32_t c) { return QChar::toLower(c); }));
}

QString TApplication::errorText(const QString &message)
{
    return QString::fromStdU16String(rules::errorText(message.toStdU16String()));
}

void TApplication::setMainForm(QWidget *form)
{
    if (m_form == form)
        return;
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        delete box;
    m_waiting.reset();
    m_form = form;
    endQuietTime();
}

void TApplication::showNotice(const QString &text) { showBox(rules::Box::Notice, text); }

void TApplication::endQuietTime() { m_sinceClosed.invalidate(); }

void TApplication::boxClosed() { m_sinceClosed.start(); }

void TApplication::boxGone(TMessageBox *box)
{
    // Qt would go on as though the box were open, and the window would take
    // no input for good. The box is let go at once, so that no tick shows it
    // again, and the next one is made afresh.
    if (m_notice == box)
        m_notice = nullptr;
    if (m_errorBox == box)
        m_errorBox = nullptr;
    boxClosed();
    box->deleteLater();
}

void TApplication::showError(const QString &message)
{
    // Socket errors put "\r\n" between number and description; a label
    // breaks the line at "\n" alone.
    showBox(rules::Box::Error, errorText(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TApplication::showError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
}

QMessageBox *TApplication::openBox() const
{
    // A box that another program destroyed is closed from the moment that is
    // read, though boxGone() comes only after the events read with it.
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (box && box->isVisible() && !box->isMinimized() && !WindowGone::isGone(box))
            return box;
    return nullptr;
}

void TApplication::closeBox()
{
    m_waiting.reset();
    m_waitingTimer->stop();
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (box)
            box->hide();
}

void TApplication::showBox(rules::Box asked, const QString &text)
{
    if (m_waiting || !inFront()) {
        showBoxBehind(asked, text);
        return;
    }
    QMessageBox *open = openBox();
    std::optional<rules::Box> openKind;
    if (open)
        openKind = open == m_errorBox ? rules::Box::Error : rules::Box::Notice;
    const std::optional<long long> sinceClosed =
        m_sinceClosed.isValid() ? std::optional<long long>(m_sinceClosed.elapsed()) : std::nullopt;
    switch (rules::boxStep(asked, openKind, open && open->text() == text, sinceClosed)) {
    case rules::BoxStep::Keep:
        return;
    case rules::BoxStep::Replace:
        // The notice gives way to the error box; the error box shows the
        // latest error in place.
        if (openKind != asked)
            open->hide();
        break;
    case rules::BoxStep::Open:
        break;
    }
    if (asked == rules::Box::Error)
        show(box(m_errorBox, QMessageBox::Critical), text);
    else
        show(box(m_notice, QMessageBox::NoIcon), text);
}

void TApplication::showBoxBehind(rules::Box asked, const QString &text)
{
    QMessageBox *open = m_waiting ? nullptr : openBox();
    std::optional<rules::Box> current = m_waiting;
    if (open)
        current = open == m_errorBox ? rules::Box::Error : rules::Box::Notice;
    const bool showsText = m_waiting ? m_waitingText == text : open && open->text() == text;
    switch (rules::boxStepBehind(asked, current, open != nullptr, showsText)) {
    case rules::BehindStep::Keep:
        return;
    case rules::BehindStep::Replace:
        // The error box that is open shows the latest error: no new window.
        show(static_cast<TMessageBox *>(open), text);
        return;
    case rules::BehindStep::Wait:
        break;
    }
    if (open)
        open->hide();
    m_waiting = asked;
    m_waitingText = text;
    // The urgency hint on X11; on Wayland, a request to activate Form1 that
    // the compositor turns into a mark (Qt 6.4's Wayland plugin does
    // nothing with alert()).
    if (m_form) {
        alert(m_form);
        m_attention.ask(m_form->windowHandle());
    }
}

void TApplication::showWaitingBox()
{
    if (!m_waiting || !inFront())
        return;
    const rules::Box waiting = *m_waiting;
    m_waiting.reset();
    if (waiting == rules::Box::Error)
        show(box(m_errorBox, QMessageBox::Critical), m_waitingText);
    else
        show(box(m_notice, QMessageBox::NoIcon), m_waitingText);
}

void TApplication::stateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        // Unless the keyboard went with a box that closed: with no window
        // manager on X to hand it to the window, it goes to no window at
        // all, and no other program is in front.
        m_behind = !(m_lastFocus && !m_lastFocus->isVisible() &&
                     (m_lastFocus == windowOf(m_notice) || m_lastFocus == windowOf(m_errorBox)));
        m_waitingTimer->stop();
        return;
    }
    m_behind = false;
    m_attention.reset();
    // Back in front: the click or key that brought the person back, and
    // the press on Stop after it, are not a new notice's, nor the waiting
    // box's, which shows when the quiet time ends.
    boxClosed();
    if (m_waiting)
        m_waitingTimer->start();
}

QWindow *TApplication::windowOf(const QWidget *box) { return box ? box->windowHandle() : nullptr; }

void TApplication::focusMoved(QWindow *focus)
{
    // On Wayland, a box that the compositor minimises only loses the
    // keyboard to the window under it: the box may be out of sight, and
    // the keys and clicks there are the window's. So a box closes whenever
    // the window takes the keyboard from it. (X11 tells of a minimised box,
    // which then closes, and the keyboard stays the box's otherwise.)
    if (focus && m_form && focus == m_form->windowHandle() && platformName() == QLatin1String("wayland")) {
        QMessageBox *open = openBox();
        // Once the focus change is done with: hidden during it, the box
        // shows again.
        if (open && m_lastFocus && m_lastFocus == open->windowHandle())
            QMetaObject::invokeMethod(open, &QWidget::hide, Qt::QueuedConnection);
    }
    if (focus)
        m_lastFocus = focus;
}

bool TApplication::formHasKeyboard(const QObject *receiver, const QEvent *event) const
{
    // focusMoved() closes a box once Qt has seen the keyboard go from it to
    // the window. But Qt hands on the keyboard only when the compositor has
    // answered a round trip, and takes every move before that answer as one:
    // when the compositor gives the box the keyboard and takes it away again
    // within that time (KWin 6 minimising a box as it maps, or any box that
    // is minimised while lanwake is slow to read), Qt's focus stays on the
    // window throughout, and the box that is out of sight would take the
    // window's next key. So, on Wayland, a press that is the window's own
    // closes the box first: a key (the compositor sends keys only to the
    // window with the keyboard, whatever Qt has yet to hand on), or a click
    // or touch while Qt's focus is on the window.
    if (!m_form || !event->spontaneous() || platformName() != QLatin1String("wayland"))
        return false;
    QWindow *form = m_form->windowHandle();
    const bool forForm = receiver->isWidgetType() ? static_cast<const QWidget *>(receiver)->window() == m_form
                                                  : receiver->isWindowType() && receiver == form;
    if (!forForm)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        return focusWindow() == form;
    default:
        return false;
    }
}

TMessageBox *TApplication::box(QPointer<TMessageBox> &made, QMessageBox::Icon icon)
{
    if (!made) {
        made = new TMessageBox(icon, m_title, m_form);
        TMessageBox *box = made;
        connect(box, &TMessageBox::closed, this, &TApplication::boxClosed);
        connect(new WindowGone(box), &WindowGone::gone, this, [this, box] { boxGone(box); });
    }
    return made;
}

void TApplication::show(TMessageBox *box, const QString &text)
{
    box->setText(text);
    if (box->isVisible() && !box->isMinimized()) {
        box->centre(); // the new text may have resized it
        return;
    }
    // Not minimised, as it was if that is how it closed.
    if (box->windowState() & Qt::WindowMinimized)
        box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
    box->show();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // While a box is open, the other windows take no input. (Input first:
    // other events also come while a box is being destroyed.)
    if (QMessageBox *box = isUserInput(event) ? openBox() : nullptr) {
        if (formHasKeyboard(receiver, event)) {
            box->hide();
        } else {
            receiver = gatedReceiver(receiver, event, box);
            if (!receiver)
                return true;
        }
    }
    // The handlers catch their own errors (see TForm1): Qt's libraries are
    // built without exceptions, so one that unwinds through them skips their
    // clean-up. This is the last line for anything else that escapes.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
}
