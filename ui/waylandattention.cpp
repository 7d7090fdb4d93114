// SPDX-License-Identifier: MIT
#include "ui/waylandattention.h"

#include "ui/desktop.h"

#include "xdg-activation-v1-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>
#include <string>

// Qt reads the display's events on its own queue. What is asked here goes
// through a queue of our own, dispatched here alone, so that none of its
// events reach Qt, nor Qt's events this code. It is made only on Wayland,
// where lanwake ends without taking Qt's display down (ui/main.cpp), so it
// is never taken down either: it goes with the process.
struct WaylandAttention::Connection {
    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    xdg_activation_v1 *activation = nullptr; // null: the compositor has none

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    explicit Connection(wl_display *d) : display(d), queue(wl_display_create_queue(d))
    {
        auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
        wl_registry *registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
                auto *self = static_cast<Connection *>(data);
                if (!self->activation && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
                    self->activation = static_cast<xdg_activation_v1 *>(
                        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
            },
            [](void *, wl_registry *, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip_queue(display, queue);
        wl_registry_destroy(registry);
    }

    // A token for the surface, asked for with no input event's serial
    // (nothing the person did asks for it), then the request to activate
    // the surface with it.
    void activate(wl_surface *surface, const QByteArray &appId)
    {
        xdg_activation_token_v1 *token = xdg_activation_v1_get_activation_token(activation);
        std::string name;
        static const xdg_activation_token_v1_listener listener = {
            [](void *data, xdg_activation_token_v1 *, const char *token) {
                *static_cast<std::string *>(data) = token;
            },
        };
        xdg_activation_token_v1_add_listener(token, &listener, &name);
        xdg_activation_token_v1_set_surface(token, surface);
        if (!appId.isEmpty())
            xdg_activation_token_v1_set_app_id(token, appId.constData());
        xdg_activation_token_v1_commit(token);
        // The compositor answers a commit at once: one round trip holds the
        // token, or there is none to be had.
        const bool named = wl_display_roundtrip_queue(display, queue) >= 0 && !name.empty();
        xdg_activation_token_v1_destroy(token);
        if (named)
            xdg_activation_v1_activate(activation, name.c_str(), surface);
        wl_display_flush(display);
    }
};

WaylandAttention::WaylandAttention() = default;

WaylandAttention::~WaylandAttention() = default;

void WaylandAttention::ask(QWindow *window)
{
    if (m_asked || !window || !Desktop::isWayland())
        return;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    if (!m_connection) {
        auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
        if (!display)
            return;
        m_connection = std::make_unique<Connection>(display);
    }
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    if (!m_connection->activation || !surface)
        return;
    m_connection->activate(surface, QGuiApplication::desktopFileName().toUtf8());
    m_asked = true;
}
