// SPDX-License-Identifier: MIT
#pragma once

#include "rules/boxlife.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class Desktop;
class QMessageBox;
class QTimer;
class QWidget;
class QWindow;
class TMessageBox;

// The notice and the error box, living as rules/boxlife.h says: this tells
// the rule what happens to them and carries out what it answers, and
// decides nothing itself. The boxes (TMessageBox) belong to the main form
// (they are its transient windows, so a window manager keeps them above it)
// but are centred on the screen. Each is made once and shown again. They
// never block: ask() returns at once, so a repeat timer keeps its ticks
// coming while a box is open. Nor are they modal in Qt's sense: while one
// is open, input to any other window is dropped (TApplication::notify(),
// ui/inputgate.h).
class Boxes : public QObject {
    Q_OBJECT

public:
    explicit Boxes(const QString &title);
    ~Boxes() override;

    // Where the person's attention is asked for: set before the first ask().
    void setDesktop(Desktop *desktop) { m_desktop = desktop; }
    // The window the boxes belong to. Boxes made for an earlier one go, and
    // their life starts afresh.
    void setOwner(QWidget *form);

    // `answers`: the box answers the person's own key or click.
    void ask(rules::Box box, const QString &text, bool answers = false);
    // Start was pressed: repeat mode starts afresh.
    void endQuietTime();
    // A key or a click of the person's reached lanwake's window.
    void input();
    void leftFront();
    void cameBack();
    // The window under the open box took its keyboard (Wayland).
    void openBoxLeft();
    // The window closes: the open box goes, and none opens again.
    void closeAll();

    QWidget *owner() const;
    // The box that takes the person's input, or null.
    QMessageBox *openBox() const;
    bool isBox(const QWindow *window) const;

private:
    long long now() const { return m_clock.elapsed(); }
    TMessageBox *made(rules::Box box) const;
    TMessageBox *make(rules::Box box);
    rules::Box kindOf(const TMessageBox *box) const;
    void carryOut(const rules::BoxActions &actions);
    void gone(TMessageBox *box);

    QString m_title;
    rules::BoxLife m_life;
    QElapsedTimer m_clock;
    QTimer *m_timer; // the rule's one timer
    Desktop *m_desktop = nullptr;
    QPointer<QWidget> m_owner;
    QPointer<TMessageBox> m_notice;
    QPointer<TMessageBox> m_errorBox;
    bool m_acting = false; // a box that closes now closes as an action asked
};
