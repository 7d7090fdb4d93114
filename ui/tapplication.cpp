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

#include <optional>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath()))
{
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
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (box && box->isVisible() && !box->isMinimized())
            return box;
    return nullptr;
}

void TApplication::closeBox()
{
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (box)
            box->hide();
}

void TApplication::showBox(rules::Box asked, const QString &text)
{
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
    if (box->isVisible()) {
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
        receiver = gatedReceiver(receiver, event, box);
        if (!receiver)
            return true;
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
