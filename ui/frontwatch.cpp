// SPDX-License-Identifier: MIT
#include "ui/frontwatch.h"

#include "ui/desktop.h"

#include <QGuiApplication>
#include <QTimer>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// The seats, as the compositor announces them and what each has: bound on a
// queue of this code's own, which is dispatched here alone, and only when
// lanwake asks (read()); between two reads the compositor's events wait in
// it. None of them comes often: a seat's capabilities change only as a
// keyboard, a pointer or a touch screen comes or goes. Like Qt's display,
// they are never taken down: on Wayland lanwake ends without that
// (ui/main.cpp), and they go with the process.
struct FrontWatch::Seats {
    struct Seat {
        Seats *seats = nullptr;
        uint32_t name = 0; // the registry's
        wl_seat *seat = nullptr;
        bool keyboard = false;
    };

    wl_display *display = nullptr;
    wl_event_queue *queue = nullptr;
    wl_registry *registry = nullptr;
    std::vector<std::unique_ptr<Seat>> seats;
    bool keyboardLeft = false; // a seat lost its keyboard since this was last cleared
    bool keyboardCame = false; // a seat gained one since this was last cleared

    Seats(const Seats &) = delete;
    Seats &operator=(const Seats &) = delete;
    explicit Seats(wl_display *d) : display(d), queue(wl_display_create_queue(d))
    {
        auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version) {
                if (std::strcmp(interface, wl_seat_interface.name) == 0)
                    static_cast<Seats *>(data)->add(name, version);
            },
            [](void *data, wl_registry *, uint32_t name) { static_cast<Seats *>(data)->remove(name); },
        };
        wl_registry_add_listener(registry, &listener, this);
        // The seats, then what each has: how it is at the start is no change.
        wl_display_roundtrip_queue(display, queue);
        wl_display_roundtrip_queue(display, queue);
        keyboardLeft = keyboardCame = false;
    }

    void add(uint32_t name, uint32_t version)
    {
        auto seat = std::make_unique<Seat>();
        seat->seats = this;
        seat->name = name;
        // Version 5 has the keyboard's release (3) and the seat's own (5).
        seat->seat = static_cast<wl_seat *>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 5)));
        static const wl_seat_listener listener = {
            [](void *data, wl_seat *, uint32_t capabilities) {
                auto *seat = static_cast<Seat *>(data);
                const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
                if (seat->keyboard && !keyboard)
                    seat->seats->keyboardLeft = true;
                if (!seat->keyboard && keyboard)
                    seat->seats->keyboardCame = true;
                seat->keyboard = keyboard;
            },
            [](void *, wl_seat *, const char *) {},
        };
        wl_seat_add_listener(seat->seat, &listener, seat.get());
        seats.push_back(std::move(seat));
    }

    void remove(uint32_t name)
    {
        const auto gone = std::find_if(seats.begin(), seats.end(), [name](const auto &s) { return s->name == name; });
        if (gone == seats.end())
            return;
        if ((*gone)->keyboard)
            keyboardLeft = true;
        release(**gone);
        seats.erase(gone);
    }

    static void release(Seat &seat)
    {
        if (wl_seat_get_version(seat.seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat.seat);
        else
            wl_seat_destroy(seat.seat);
    }

    // What the compositor has said since the last read.
    void read()
    {
        wl_display_dispatch_queue_pending(display, queue);
        wl_display_flush(display);
    }

    bool hasKeyboard() const
    {
        return std::any_of(seats.begin(), seats.end(), [](const auto &s) { return s->keyboard; });
    }

    // Whether a seat's keyboard has its focus on one of lanwake's windows: a
    // keyboard of this code's own is made on each seat that has one, and the
    // compositor, handing it over, tells it whether its focus is on one of
    // this program's surfaces (wl_keyboard.enter); it is let go at once,
    // before any key can come to it.
    bool keyboardFocusOurs()
    {
        struct Probe {
            wl_keyboard *keyboard;
            bool entered = false;
        };
        std::vector<Probe> probes;
        for (const auto &seat : seats)
            if (seat->keyboard)
                probes.push_back({wl_seat_get_keyboard(seat->seat)});
        static const wl_keyboard_listener listener = {
            [](void *, wl_keyboard *, uint32_t, int32_t fd, uint32_t) { close(fd); },
            [](void *data, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {
                static_cast<Probe *>(data)->entered = true;
            },
            [](void *data, wl_keyboard *, uint32_t, wl_surface *) { static_cast<Probe *>(data)->entered = false; },
            [](void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {},
            [](void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
            [](void *, wl_keyboard *, int32_t, int32_t) {},
        };
        for (Probe &probe : probes)
            wl_keyboard_add_listener(probe.keyboard, &listener, &probe);
        wl_display_roundtrip_queue(display, queue);
        bool ours = false;
        for (Probe &probe : probes) {
            ours = ours || probe.entered;
            if (wl_keyboard_get_version(probe.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
                wl_keyboard_release(probe.keyboard);
            else
                wl_keyboard_destroy(probe.keyboard);
        }
        wl_display_flush(display);
        return ours;
    }
};

FrontWatch::FrontWatch(QGuiApplication *app) : m_poll(new QTimer(this))
{
    // A keyboard may come and go again within a second or two (a virtual
    // one, for a few keys): while lanwake waits for one, it looks often.
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &FrontWatch::check);
    connect(app, &QGuiApplication::applicationStateChanged, this, &FrontWatch::stateChanged);
    if (!Desktop::isWayland())
        return;
    if (QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface())
        if (auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")))
            m_seats = std::make_unique<Seats>(display);
}

FrontWatch::~FrontWatch() = default;

void FrontWatch::check()
{
    // In front only as the keyboard left: a keyboard that has come back
    // since tells where the front is, asked while it is there.
    if (!m_seats || !m_keyboardLeft)
        return;
    m_seats->read();
    if (!m_seats->keyboardCame)
        return;
    m_seats->keyboardCame = false;
    if (m_seats->hasKeyboard() && !m_seats->keyboardFocusOurs()) {
        keyboardBack();
        set(false);
    }
}

void FrontWatch::keyboardGone()
{
    m_keyboardLeft = true;
    m_poll->start();
}

void FrontWatch::keyboardBack()
{
    m_keyboardLeft = false;
    m_poll->stop();
}

void FrontWatch::stateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (m_seats) {
        // Qt's word comes once the events that brought it are read: what
        // the seats said with them is in their queue by then.
        m_seats->read();
        const bool keyboardLeft = m_seats->keyboardLeft;
        m_seats->keyboardLeft = m_seats->keyboardCame = false;
        if (!active && keyboardLeft && !m_seats->hasKeyboard()) {
            keyboardGone();
            return;
        }
    }
    // Active again after the keyboard left: lanwake was in front all along.
    const bool stayed = m_keyboardLeft && active;
    keyboardBack();
    if (!stayed)
        set(active);
}

void FrontWatch::set(bool inFront)
{
    m_inFront = inFront;
    emit frontChanged(inFront);
}
