// SPDX-License-Identifier: MIT
#include "ui/tapplication.h"

#include "rules/formrules.h"
#include "ui/applicationicon.h"
#include "ui/inputgate.h"
#include "ui/windowrole.h"

#include <QAccessible>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath())), m_boxes(m_title),
      m_desktop(m_boxes)
{
    m_boxes.setDesktop(&m_desktop);
    connect(&m_desktop, &Desktop::leftFront, &m_boxes, &Boxes::leftFront);
    connect(&m_desktop, &Desktop::cameBack, &m_boxes, &Boxes::cameBack);
    connect(&m_desktop, &Desktop::boxLeftByKeyboard, &m_boxes, &Boxes::openBoxLeft);
    // Ties the running windows to the desktop entry: desktops match them
    // through this (the Wayland app_id) and the entry's StartupWMClass.
    setDesktopFileName(QStringLiteral(LANWAKE_APP_ID));
    setApplicationIcon(this);
    QAccessible::installFactory(&windowAccessible);
}

TApplication::~TApplication() = default;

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

void TApplication::setMainForm(QWidget *form) { m_boxes.setOwner(form); }

void TApplication::showNotice(const QString &text) { m_boxes.ask(rules::Box::Notice, text, m_handlingInput > 0); }

void TApplication::endQuietTime() { m_boxes.endQuietTime(); }

void TApplication::showError(const QString &message)
{
    // Socket errors put "\r\n" between number and description; a label
    // breaks the line at "\n" alone.
    m_boxes.ask(rules::Box::Error, errorText(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                m_handlingInput > 0);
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

QMessageBox *TApplication::openBox() const { return m_boxes.openBox(); }

void TApplication::closeBox() { m_boxes.closeAll(); }

namespace {

// A key or a click of the person's: what a box waits for them to pause in.
bool isPress(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    const bool input = isUserInput(event);
    if (input) {
        // While a box is open, the other windows take no input. (Input
        // first: other events also come while a box is being destroyed.)
        QMessageBox *box = openBox();
        if (box && m_desktop.formTakes(m_boxes.owner(), box, receiver, event)) {
            m_boxes.openBoxLeft();
            box = nullptr;
        }
        if (box) {
            receiver = gatedReceiver(receiver, event, box);
            if (!receiver)
                return true;
        } else if (isPress(event) && receiver->isWidgetType() &&
                   !m_boxes.isBox(static_cast<QWidget *>(receiver)->window()->windowHandle())) {
            // The person's key or click in lanwake's window; one that
            // reaches a box, though the boxes' rule counts it closed (the
            // window took its keyboard a moment before), is no typing there.
            m_boxes.input();
        }
    }
    // The handlers catch their own errors (see TForm1): Qt's libraries are
    // built without exceptions, so one that unwinds through them skips their
    // clean-up. This is the last line for anything else that escapes.
    m_handlingInput += input;
    try {
        const bool handled = QApplication::notify(receiver, event);
        m_handlingInput -= input;
        return handled;
    } catch (...) {
        showError(std::current_exception());
        m_handlingInput -= input;
        return false;
    }
}
