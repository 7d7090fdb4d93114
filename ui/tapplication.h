// SPDX-License-Identifier: MIT
#pragma once

#include "rules/boxpolicy.h"
#include "ui/waylandattention.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <optional>

#include <exception>

class QTimer;
class QWindow;
class TMessageBox;

// The application object. It names the application (its title captions every
// box), shows the notice and the error box, and catches any exception that
// leaves an event handler, so that a failure is shown and the program goes on.
//
// Which box shows when is the box policy, rules/boxpolicy.h; here is how the
// boxes (TMessageBox) do it with Qt. They belong to the main form (they are
// its transient windows, so a window manager keeps them above it) but are
// centred on the screen. Each is made once and shown again. They never
// block: show*() returns at once, so a repeat timer keeps its ticks coming
// while a box is open. Nor are they modal in Qt's sense: while a box is open,
// input to any other window is dropped here (notify(), ui/inputgate.h). A box
// that is minimised, or whose window another program destroys, counts as
// closed; so does one on Wayland whose keyboard the window under it takes
// (minimised there, it may be out of sight: Wayland does not tell).
//
// While another program is in front, a box asked for waits, unseen: the
// desktop is asked for the person's attention instead (QApplication::alert,
// the urgency hint on X11; on Wayland, ui/waylandattention.h), and the box
// shows once lanwake has been in front again for the quiet time.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    static TApplication *instance() { return static_cast<TApplication *>(QCoreApplication::instance()); }

    // The executable's file name, without its folder and without everything
    // from its first "." on, every letter after the first in lower case.
    static QString titleFor(const QString &executablePath);
    const QString &title() const { return m_title; }

    // The error box's text for an error message: "." appended unless the
    // message ends in "." or in a character that sorts before it.
    static QString errorText(const QString &message);

    // The window the boxes belong to. Boxes made for an earlier one go.
    void setMainForm(QWidget *form);

    // The notice and the error box, each shown or not as the box policy
    // says (rules/boxpolicy.h).
    void showNotice(const QString &text);
    // Ends the quiet time: repeat mode starts afresh.
    void endQuietTime();
    void showError(const QString &message);
    // Shows the error box for an exception caught by a handler.
    void showError(std::exception_ptr error);

    // The box that is open, or null. A minimised box is not open.
    QMessageBox *openBox() const;
    // Closes whichever box is open.
    void closeBox();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // Asks the box policy what a box asked for changes, and does it.
    void showBox(rules::Box asked, const QString &text);
    // The same, while another program is in front or a box waits.
    void showBoxBehind(rules::Box asked, const QString &text);
    void showWaitingBox();
    void stateChanged(Qt::ApplicationState state);
    void focusMoved(QWindow *focus);
    // On Wayland, whether input for `receiver` is a press made where the
    // seat's keyboard is on the main form, though a box is open.
    bool formHasKeyboard(const QObject *receiver, const QEvent *event) const;
    static QWindow *windowOf(const QWidget *box);
    bool inFront() const { return !m_behind; }
    TMessageBox *box(QPointer<TMessageBox> &made, QMessageBox::Icon icon);
    void boxClosed();
    void boxGone(TMessageBox *box);
    static void show(TMessageBox *box, const QString &text);

    QString m_title;
    QPointer<QWidget> m_form;
    QPointer<TMessageBox> m_notice;
    QPointer<TMessageBox> m_errorBox;
    QElapsedTimer m_sinceClosed; // since the user last closed a box; invalid: no quiet time
    std::optional<rules::Box> m_waiting; // the box that waits for lanwake to be in front
    QString m_waitingText;
    QTimer *m_waitingTimer; // the quiet time once lanwake is in front again
    QPointer<QWindow> m_lastFocus; // the last of lanwake's windows that had the keyboard
    bool m_behind = false; // another program is in front
    WaylandAttention m_attention; // (a member: it goes before Qt's display)
};
