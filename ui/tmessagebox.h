// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>

// The notice or the error box: a message box as wide as its title needs,
// that centres itself on the screen each time it is shown, and tells when it
// is minimised and restored (what follows is ui/boxes.h's). Whichever way it
// closes (OK, Escape, the window manager's close button, hide()), it is
// hidden, not destroyed: the next showText() shows the same box.
class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    TMessageBox(Icon icon, const QString &title, QWidget *owner);

    // Shows `text`: in place if the box is open, otherwise in the box shown
    // again, not minimised.
    void showText(const QString &text);
    // Centres the box, frame and all, on its owner's screen.
    void centre();
    // How wide the box must be for its title bar to show its title in full.
    int titleWidth() const;

signals:
    // The box was closed, by the user or by the program; not when the
    // window manager merely unmaps it.
    void closed();
    void minimised();
    void restored();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_watched = false;
    bool m_minimised = false;
};
