// SPDX-License-Identifier: MIT
#include "ui/tapplication.h"

#include "wake/formrules.h"

#include <QFileInfo>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath()))
{
}

QString TApplication::titleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName();
    return QString::fromStdU16String(
        wake::TitleFor(name.toStdU16String(), [](char32_t c) { return QChar::toLower(c); }));
}

QString TApplication::errorText(const QString &message)
{
    return QString::fromStdU16String(wake::ErrorText(message.toStdU16String()));
}

void TApplication::showNotice(const QString &text) { showBox(QMessageBox::NoIcon, text); }

void TApplication::showError(const QString &message)
{
    // Socket errors put "\r\n" between number and description; a label
    // breaks the line at "\n" alone.
    showBox(QMessageBox::Critical, errorText(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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

QMessageBox *TApplication::openBox() const { return m_box && m_box->isVisible() ? m_box.data() : nullptr; }

void TApplication::showBox(QMessageBox::Icon icon, const QString &text)
{
    if (openBox())
        return;
    // No parent: the box is centred on the screen, not on the window.
    auto *box = new QMessageBox(icon, m_title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    m_box = box;
    box->show();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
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
