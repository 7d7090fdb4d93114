// SPDX-License-Identifier: MIT
#include "ui/tapplication.h"

#include "rules/formrules.h"
#include "ui/windowgone.h"
#include "ui/windowicon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QHideEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// A message box that centres itself on the screen each time it is shown, and
// closes when it is minimised: hidden from view, it must not keep the window
// behind it from taking input.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString &title, QWidget *owner)
        : QMessageBox(icon, title, QString(), Ok, owner)
    {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::NonModal);
    }

    void centre()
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

protected:
    void showEvent(QShowEvent *event) override
    {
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
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == windowHandle() && event->type() == QEvent::Close) {
            hide();
            event->ignore();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

    void hideEvent(QHideEvent *event) override
    {
        QMessageBox::hideEvent(event);
        // Not when the window manager merely unmaps it: that is no closing.
        if (!event->spontaneous())
            TApplication::instance()->boxClosed();
    }

    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        // Once the change is done with: showMinimized() shows the box after it.
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            QMetaObject::invokeMethod(
                this, [this] { if (isMinimized()) hide(); }, Qt::QueuedConnection);
    }

private:
    bool m_watched = false;
};

namespace {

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

// Screen readers see the main window as a frame, as they see any
// application's main window, not as a filler: a plain QWidget window is
// otherwise exposed as a client area.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// The application's icon as built in, one picture per size. The pixels are
// compiled in (ui/iconpixels.cpp) in the form a pixmap holds them in: nothing
// is decoded or copied, and no image format plugin is loaded, before the
// window shows.
QIcon builtInIcon()
{
    QIcon icon;
    for (const windowicon::Picture &picture : windowicon::kPictures)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(picture.pixels), picture.side,
                                                 picture.side, QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

// Runs a job once, after the first window has been painted: work that can
// wait lets the window show its controls first.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(std::function<void()> job, QCoreApplication *app)
        : QObject(app), m_job(std::move(job))
    {
        app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued: the painting is put on the screen once every widget
            // of the window has had its paint event.
            QMetaObject::invokeMethod(
                this, [this] {
                    m_job();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_job;
};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_title(titleFor(QCoreApplication::applicationFilePath()))
{
    // Ties the running windows to the desktop entry: desktops match them
    // through this (the Wayland app_id) and the entry's StartupWMClass.
    setDesktopFileName(QStringLiteral(LANWAKE_APP_ID));
    // The icon theme's icon where it has one, as the desktop entry names it,
    // else the same picture built in. Asking the theme reads its index whole
    // (hicolor's alone is 55 kB, parsed through QSettings): more than ten
    // times the work of everything else lanwake does once its window has
    // mapped, and, done as soon as the event loop ran, it kept the window
    // blank for that long. So the built-in icon is set now, and the theme is
    // asked once the window has been painted.
    setWindowIcon(builtInIcon());
    new AfterFirstPaint(
        [this] {
            const QIcon themed = QIcon::fromTheme(QStringLiteral(LANWAKE_APP_ID));
            if (!themed.isNull())
                setWindowIcon(themed);
#ifdef __GLIBC__
            // Reading the index leaves some 0.7 MiB freed but held in the
            // middle of the heap, beneath what stays in use, for as long as
            // lanwake runs; glibc gives such pages back only when asked.
            malloc_trim(0);
#endif
        },
        this);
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

void TApplication::showNotice(const QString &text)
{
    // An open notice stays as it is, and an error is never covered.
    if (openBox())
        return;
    if (m_sinceClosed.isValid() && m_sinceClosed.elapsed() < rules::kQuietTime)
        return;
    show(box(m_notice, QMessageBox::NoIcon), text);
}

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
    if (m_notice && m_notice->isVisible())
        m_notice->hide();
    // Socket errors put "\r\n" between number and description; a label
    // breaks the line at "\n" alone.
    show(box(m_errorBox, QMessageBox::Critical),
         errorText(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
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

TMessageBox *TApplication::box(QPointer<TMessageBox> &made, QMessageBox::Icon icon)
{
    if (!made) {
        made = new TMessageBox(icon, m_title, m_form);
        TMessageBox *box = made;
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
    if (QMessageBox *box = isUserInput(event) ? openBox() : nullptr; box && !isFor(receiver, box)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            box->raise();
            box->activateWindow();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The keyboard focus has gone to another window under the box (a
            // wheel notch over it, the task bar): the keys are the box's all
            // the same, so that Return, Space and Escape close it. The focus
            // itself stays where it went: the window manager's own keys, such
            // as Alt+F4 on the window, still act there.
            receiver = box->focusWidget() ? box->focusWidget() : box;
            break;
        default:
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
