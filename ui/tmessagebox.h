// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

// The notice or the error box: a message box as wide as its title needs,
// that centres itself on the screen each time it is shown, and closes when
// it stays minimised: hidden from view, it must not keep the window behind
// it from taking input. Whichever way it closes (OK, Escape, the window
// manager's close button, minimised), it is hidden, not destroyed: the next
// show() shows the same box.
class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    TMessageBox(Icon icon, const QString &title, QWidget *owner);

    // Centres the box, frame and all, on its owner's screen.
    void centre();
    // How wide the box must be for its title bar to show its title in full.
    int titleWidth() const;

signals:
    // The box was closed, by the user or by the program; not when the
    // window manager merely unmaps it.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_watched = false;
};
