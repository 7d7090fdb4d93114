// SPDX-License-Identifier: MIT
#include "ui/applicationicon.h"

#include "ui/windowicon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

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

void setApplicationIcon(QApplication *app)
{
    // Asking the theme reads its index whole (hicolor's alone is 55 kB,
    // parsed through QSettings): more than ten times the work of everything
    // else lanwake does once its window has mapped, and, done as soon as the
    // event loop ran, it kept the window blank for that long. So the built-in
    // icon is set now, and the theme is asked once the window has been
    // painted.
    app->setWindowIcon(builtInIcon());
    new AfterFirstPaint(
        [app] {
            const QIcon themed = QIcon::fromTheme(QStringLiteral(LANWAKE_APP_ID));
            if (!themed.isNull())
                app->setWindowIcon(themed);
#ifdef __GLIBC__
            // Reading the index leaves some 0.7 MiB freed but held in the
            // middle of the heap, beneath what stays in use, for as long as
            // lanwake runs; glibc gives such pages back only when asked.
            malloc_trim(0);
#endif
        },
        app);
}
