// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <memory>

class QWindow;

// Asks a Wayland compositor for the person's attention to a window, where
// Qt's own QWindow::alert() does not (Qt 6.4's Wayland plugin does nothing
// there): a request to activate the window (xdg-activation-v1) with a token
// that no input event stands behind. A compositor hands the keyboard over
// only for a token that some key or click of the person's stands behind;
// for this one, it marks the window as asking for attention instead
// (sway's urgent flag, GNOME's "is ready", Plasma's task bar entry).
//
// Once asked, it asks again only after reset() (lanwake is back in front),
// as Qt's own alert state goes. Does nothing on any platform but Wayland,
// or where the compositor has no xdg_activation_v1.
//
// Qt 6.8's Wayland plugin makes this very request for alert() (Debian 13's
// does, with the surface and the app_id set and no serial), so with it this
// does nothing, and ui/CMakeLists.txt builds none of it.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class WaylandAttention {
public:
    void ask(QWindow *) {}
    void reset() {}
};
#else
class WaylandAttention {
public:
    WaylandAttention();
    ~WaylandAttention();
    WaylandAttention(const WaylandAttention &) = delete;
    WaylandAttention &operator=(const WaylandAttention &) = delete;

    void ask(QWindow *window);
    void reset() { m_asked = false; }

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection; // made at the first ask on Wayland
    bool m_asked = false;
};
#endif
