// SPDX-License-Identifier: MIT
#pragma once

#include "ui/boxes.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QString>

#include <exception>

class QMessageBox;

// The application object. It names the application (its title captions every
// box), shows the notice and the error box (ui/boxes.h, which the boxes'
// rule, rules/boxlife.h, tells what to do), ties the window to the desktop
// it runs on (ui/desktop.h), and catches any exception that leaves an event
// handler, so that a failure is shown and the program goes on.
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

    // The notice and the error box, each shown, kept waiting or not shown
    // as the boxes' rule says.
    void showNotice(const QString &text);
    // Ends the quiet time: repeat mode starts afresh.
    void endQuietTime();
    void showError(const QString &message);
    // Shows the error box for an exception caught by a handler.
    void showError(std::exception_ptr error);

    // The box that is open, or null. A minimised box is not open.
    QMessageBox *openBox() const;
    // Closes whichever box is open; none opens again.
    void closeBox();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_title;
    int m_handlingInput = 0; // a person's key or click is being handled: a box now answers it
    Boxes m_boxes;
    Desktop m_desktop; // (a member: it goes before Qt's display)
};
