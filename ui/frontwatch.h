// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

class QGuiApplication;
class QTimer;

// Whether lanwake is in front: one of its windows is the one the desktop
// shows as active. Qt's application state says so on X11. On Wayland, Qt
// takes it from the seat's keyboard while the seat has one, and from the
// compositor's word (the xdg_toplevel activated state) only while it has
// none, and then only when that word changes. So when the keyboard leaves
// the seat (a Bluetooth keyboard that sleeps, a KVM switch, a virtual
// keyboard that is gone once its keys are typed), Qt counts lanwake as
// behind, though the compositor still shows its window active and nothing
// else has come in front; and a box asked for would wait for a keyboard
// that may never come.
//
// So on Wayland lanwake watches the seats itself, on a connection queue of
// its own (none of its events reach Qt, nor Qt's this code). Qt's word that
// lanwake left the front, when it comes as the seat loses its keyboard,
// is the keyboard's going, not the compositor's: lanwake stays in front.
// It is behind again once Qt says so, or once a keyboard comes back to the
// seat with its focus on another program's window (the compositor tells a
// new keyboard where its focus is as it hands it over, which is asked here
// with a keyboard of lanwake's own, let go at once; the seats are read
// every tenth of a second meanwhile, so that a keyboard that is there for
// a few keys is seen). A seat that never had
// a keyboard needs nothing of this: there Qt follows the compositor's word.
//
// What is left: while the seat has no keyboard, from its leaving until
// lanwake's window is next activated, another window activated by the
// pointer or a touch is not seen (the compositor tells that to Qt alone,
// which counts lanwake as behind already, and says nothing).
class FrontWatch : public QObject {
    Q_OBJECT

public:
    explicit FrontWatch(QGuiApplication *app);
    ~FrontWatch() override;

    bool inFront() const { return m_inFront; }
    // On Wayland, reads what the seats have said since it was last asked,
    // and tells of any change it makes (frontChanged) before it returns.
    void check();

signals:
    // lanwake came in front (true) or left it (false).
    void frontChanged(bool inFront);

private:
    void stateChanged(Qt::ApplicationState state);
    void set(bool inFront);
    void keyboardGone();
    void keyboardBack();

    struct Seats;
    std::unique_ptr<Seats> m_seats; // on Wayland alone
    bool m_inFront = true;
    bool m_keyboardLeft = false; // lanwake is in front only as its keyboard left the seat
    QTimer *m_poll; // while it is, reads the seats
};
