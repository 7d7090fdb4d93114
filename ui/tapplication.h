// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>

// The application object. It names the application (its title captions every
// box), shows the notice and the error box, and catches any exception that
// leaves an event handler, so that a failure is shown and the program goes on.
//
// Boxes are application-modal but never block: show*() returns at once, so a
// repeat timer keeps its ticks coming while a box is open. At most one box is
// open at a time; while one is, further notices and errors are not shown.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    static TApplication *instance() { return static_cast<TApplication *>(QCoreApplication::instance()); }

    // The executable's file name, without its folder and without everything
    // from its first "." on, every letter after the first in lower case.
    static QString titleFor(const QString &executablePath);
    const QString &title() const { return m_title; }

    // The error box's text for an error message: "." appended unless the
    // message ends in "." or in a character that sorts before it.
    static QString errorText(const QString &message);

    void showNotice(const QString &text);
    void showError(const QString &message);
    // Shows the error box for an exception caught by a handler.
    void showError(std::exception_ptr error);

    // The box that is open, or null.
    QMessageBox *openBox() const;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void showBox(QMessageBox::Icon icon, const QString &text);

    QString m_title;
    QPointer<QMessageBox> m_box;
};
