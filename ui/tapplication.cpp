// SPDX-License-Identifier: MIT
#include "ui/tapplication.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

namespace {

// Screen readers see the main window as a frame, as they see any
// application's main window, not as a filler: a plain QWidget window is
// otherwise exposed as a client area.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// The application's icon as built in, one picture per size. The file names
// give the sizes, so nothing is read until a size is asked for.
QIcon builtInIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/window-icon"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.png")}, QDir::Files)) {
        const int side = file.completeBaseName().toInt();
        icon.addFile(file.filePath(), QSize(side, side));
    }
    return icon;
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath()))
{
    // Ties the running windows to the desktop entry: desktops match them
    // through this (the Wayland app_id) and the entry's StartupWMClass.
    setDesktopFileName(QStringLiteral(LANWAKE_APP_ID));
    // The icon theme's icon where it has one, as the desktop entry names it,
    // else the same picture built in. Asking the theme reads its index,
    // which costs a good part of start-up: the built-in icon is set first
    // and the theme is asked once the event loop runs.
    setWindowIcon(builtInIcon());
    QTimer::singleShot(0, this, [this] {
        const QIcon themed = QIcon::fromTheme(QStringLiteral(LANWAKE_APP_ID));
        if (!themed.isNull())
            setWindowIcon(themed);
    });
    QAccessible::installFactory(&windowAccessible);
}

QString TApplication::titleFor(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    return stem.left(1) + stem.mid(1).toLower();
}

QString TApplication::errorText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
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
