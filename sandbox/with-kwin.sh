#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command on a Wayland compositor of its own: Plasma's KWin, headless
# (its virtual backend: no screen, no input devices, no Xwayland) with a
# 1280x800 output, its own XDG_RUNTIME_DIR, made in the caller's
# XDG_RUNTIME_DIR (own-home.sh's scratch one) or in TMPDIR, and a D-Bus
# session bus of its own there, which starts no services. The command gets
# WAYLAND_DISPLAY, that XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS (KWin's
# scripting answers there), LANWAKE_KWIN_LOG (KWin's log, where its
# scripts print) and LANWAKE_COMPOSITOR=kwin (tests/lib/kwin.sh drives it),
# and no DISPLAY. Exits with the command's status; 77 (skipped), with the
# reason, where KWin is not installed; 1 where it is there and fails: it
# does not start, does not answer on its bus in 30 s, or makes no Wayland
# socket. A broken compositor is a failure, never a skip.
#
#   with-kwin.sh CMD...
#
# Put it inside sandbox/in-netns.sh, as with-sway.sh: the compositor and its
# clients then share the namespace.
#
# KWin lets any client of its display use its fake-input protocol here
# (KWIN_WAYLAND_NO_PERMISSION_CHECKS), which is how tests/lib/kwin.sh types
# and clicks. Debian's /usr/bin/kwin_wayland carries a file capability
# (cap_sys_resource, for its real-time thread), and the kernel refuses to
# exec such a file in a user namespace that cannot grant it, as a sandbox's
# is: so a copy of it without the capability runs, which KWin does without.
set -eu
. "${0%/*}/harness.sh"

require_tool kwin_wayland kwin-wayland
require_tool dbus-daemon dbus-daemon
require_tool dbus-send dbus-bin

harness_start kwin

# The session bus: the caller's never, and no service started on demand
# (nothing of Plasma's but KWin is wanted, and nothing may outlive the test).
bus=unix:path=$runtime/bus
spawn bus.log "${0%/*}/private-bus.sh" session "$runtime/bus"

cp "$(command -v kwin_wayland)" "$runtime/kwin_wayland"
# Nothing but the compositor: no screen locker, no global shortcuts, no
# activities (a flag KWin 6 no longer has), and QPainter to draw, with no GPU.
flags="--virtual --width 1280 --height 800 --no-lockscreen --no-global-shortcuts"
if "$runtime/kwin_wayland" --help 2>/dev/null | grep -q -- --no-kactivities; then
    flags="$flags --no-kactivities"
fi
# KWin writes its settings (kwinrc, its shortcuts) into its home: one of
# its own, so that even run by hand it leaves the caller's as it was.
# Stopped before its bus.
mkdir "$runtime/home"
# shellcheck disable=SC2086 # $flags is one word per flag
spawn kwin.log env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    -u XDG_STATE_HOME HOME="$runtime/home" XDG_RUNTIME_DIR="$runtime" DBUS_SESSION_BUS_ADDRESS="$bus" \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_COMPOSE=Q XKB_DEFAULT_LAYOUT=us \
    "$runtime/kwin_wayland" $flags --socket wayland-kwin
kwin_pid=$pid

# Ready once it owns its name on the bus (by then its scripting is there)
# and its Wayland socket is made.
answers() {
    DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.kde.KWin | grep -q 'boolean true'
}
await kwin_wayland "$kwin_pid" answers
[ -S "$runtime/wayland-kwin" ] || harness_failed "kwin_wayland answers but made no Wayland socket"

run_command kwin_wayland "$kwin_pid" "$runtime/kwin.log" env -u DISPLAY \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-kwin DBUS_SESSION_BUS_ADDRESS="$bus" \
    LANWAKE_KWIN_LOG="$runtime/kwin.log" LANWAKE_COMPOSITOR=kwin "$@"
