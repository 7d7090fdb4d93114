// SPDX-License-Identifier: MIT
#pragma once

#include "rules/boxpolicy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

#include <exception>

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
// closed.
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
    TMessageBox *box(QPointer<TMessageBox> &made, QMessageBox::Icon icon);
    void boxClosed();
    void boxGone(TMessageBox *box);
    static void show(TMessageBox *box, const QString &text);

    QString m_title;
    QPointer<QWidget> m_form;
    QPointer<TMessageBox> m_notice;
    QPointer<TMessageBox> m_errorBox;
    QElapsedTimer m_sinceClosed; // since the user last closed a box; invalid: no quiet time
};
