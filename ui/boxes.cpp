// SPDX-License-Identifier: MIT
#include "ui/boxes.h"

#include "ui/desktop.h"
#include "ui/tmessagebox.h"
#include "ui/windowgone.h"

#include <QMetaObject>
#include <QTimer>
#include <QWindow>

#include <utility>

Boxes::Boxes(const QString &title) : m_title(title), m_timer(new QTimer(this))
{
    m_clock.start();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { carryOut(m_life.wake(now())); });
}

Boxes::~Boxes()
{
    // Boxes without an owner are this object's own; what they tell as they
    // go is no longer anyone's business.
    m_desktop = nullptr;
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()}) {
        if (!box)
            continue;
        box->disconnect(this);
        if (!box->parent())
            delete box;
    }
}

void Boxes::setOwner(QWidget *form)
{
    if (m_owner == form)
        return;
    for (TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        delete box;
    m_life = rules::BoxLife();
    m_timer->stop();
    m_owner = form;
}

void Boxes::ask(rules::Box box, const QString &text, bool answers)
{
    if (m_desktop)
        m_desktop->check(); // lanwake may have left the front, or come back, unread
    const std::u16string shown = text.toStdU16String();
    carryOut(answers ? m_life.answer(box, shown, now()) : m_life.ask(box, shown, now()));
}

void Boxes::endQuietTime() { carryOut(m_life.endQuietTime(now())); }

void Boxes::input() { carryOut(m_life.input(now())); }

void Boxes::leftFront() { carryOut(m_life.leftFront(now())); }

void Boxes::cameBack() { carryOut(m_life.cameBack(now())); }

void Boxes::openBoxLeft()
{
    const std::optional<rules::Box> open = m_life.open();
    if (!open)
        return;
    carryOut(m_life.closed(*open, now()));
    // Once the focus change is done with: hidden during it, the box shows
    // again.
    if (TMessageBox *box = made(*open))
        QMetaObject::invokeMethod(box, &QWidget::hide, Qt::QueuedConnection);
}

void Boxes::closeAll() { carryOut(m_life.closeAll()); }

QWidget *Boxes::owner() const { return m_owner; }

QMessageBox *Boxes::openBox() const
{
    const std::optional<rules::Box> open = m_life.open();
    return open ? made(*open) : nullptr;
}

bool Boxes::isBox(const QWindow *window) const
{
    for (const TMessageBox *box : {m_notice.data(), m_errorBox.data()})
        if (window && box && box->windowHandle() == window)
            return true;
    return false;
}

TMessageBox *Boxes::made(rules::Box box) const { return box == rules::Box::Error ? m_errorBox : m_notice; }

rules::Box Boxes::kindOf(const TMessageBox *box) const
{
    return box == m_errorBox ? rules::Box::Error : rules::Box::Notice;
}

TMessageBox *Boxes::make(rules::Box kind)
{
    QPointer<TMessageBox> &made = kind == rules::Box::Error ? m_errorBox : m_notice;
    if (!made) {
        made = new TMessageBox(kind == rules::Box::Error ? QMessageBox::Critical : QMessageBox::NoIcon, m_title,
                               m_owner);
        TMessageBox *box = made;
        connect(box, &TMessageBox::closed, this, [this, box] {
            if (!m_acting)
                carryOut(m_life.closed(kindOf(box), now()));
        });
        connect(box, &TMessageBox::minimised, this, [this, box] { carryOut(m_life.minimised(kindOf(box), now())); });
        connect(box, &TMessageBox::restored, this, [this, box] { carryOut(m_life.restored(kindOf(box), now())); });
        auto *watch = new WindowGone(box);
        // Closed from the moment its destruction is read: input read in the
        // same batch is the window's. The box itself goes once that is done.
        connect(watch, &WindowGone::goneNow, this, [this, box] { carryOut(m_life.closed(kindOf(box), now())); });
        connect(watch, &WindowGone::gone, this, [this, box] { gone(box); });
    }
    return made;
}

void Boxes::gone(TMessageBox *box)
{
    // Qt would go on as though the box were open, and the window would take
    // no input for good. The box is let go, so that nothing shows it again,
    // and the next one is made afresh.
    if (m_notice == box)
        m_notice = nullptr;
    if (m_errorBox == box)
        m_errorBox = nullptr;
    box->deleteLater();
}

void Boxes::carryOut(const rules::BoxActions &actions)
{
    const bool acting = std::exchange(m_acting, true);
    if (actions.hide)
        if (TMessageBox *box = made(*actions.hide))
            box->hide();
    if (actions.show)
        make(*actions.show)->showText(QString::fromStdU16String(actions.text));
    m_acting = acting;
    if (actions.attention && m_desktop) {
        if (*actions.attention)
            m_desktop->askAttention(m_owner);
        else
            m_desktop->stopAttention();
    }
    if (actions.wakeIn)
        m_timer->start(static_cast<int>(*actions.wakeIn));
    else
        m_timer->stop();
}
