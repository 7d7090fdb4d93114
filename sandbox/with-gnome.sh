#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command on a GNOME desktop of its own: a headless gnome-shell on
# Wayland (no screen, no input devices, no Xwayland) with one 1280x800
# virtual monitor, its own home, its own XDG_RUNTIME_DIR (made in the
# caller's XDG_RUNTIME_DIR, own-home.sh's scratch one, or in TMPDIR) and
# its own D-Bus: a session bus, which the command shares, and an empty
# system bus, without which gnome-shell ends at start-up wherever logind's
# seats folder (/run/systemd/seats) is there. Neither bus starts any
# service. gnome-shell runs in its unsafe mode, where any client of its bus
# may call org.gnome.Shell.Eval: tests/lib/gnome.sh reads the windows and
# does what the compositor does to them through it.
#
# The command gets WAYLAND_DISPLAY, that XDG_RUNTIME_DIR,
# DBUS_SESSION_BUS_ADDRESS (gnome-shell's bus) and LANWAKE_COMPOSITOR=gnome,
# and no DISPLAY. Exits with the command's status; 77 (skipped), with the
# reason, where gnome-shell is not installed or cannot be had (as root,
# without a user namespace); 1 where it is there and fails: it does not
# start, or makes no Wayland socket, or its shell does not answer in 30 s.
# A broken compositor is a failure, never a skip.
#
#   with-gnome.sh CMD...
#
# Put it inside sandbox/in-netns.sh, as with-xvfb.sh: the compositor and its
# clients then share the namespace.
#
# As root (uid 0), gnome-shell warns of a privileged user on the screen. So
# there it runs in a user namespace of its own in which it is uid 1000,
# mapped onto the caller: it still runs as the caller, in the caller's
# network namespace. It then tells its buses, which run as the caller (a
# uid 1000 may have no name in the password database, which a bus needs
# for its own uid), a uid they do not see it as: so they also let in
# clients that name none (ANONYMOUS). They listen only in the private
# XDG_RUNTIME_DIR (0700).
set -eu
. "${0%/*}/harness.sh"

# Debian's python3, where python3-dbus puts its module.
python=/usr/bin/python3
require_tool gnome-shell gnome-shell
require_tool dbus-daemon dbus-daemon
if ! "$python" -c 'import dbus' 2>/dev/null; then
    echo "SKIPPED: Python's dbus module (package python3-dbus) is not installed" >&2
    exit 77
fi

harness_start gnome
mkdir "$runtime/home"

as_uid_1000 "gnome-shell warns of running as root"

# bus NAME TYPE: a bus of its own on $runtime/NAME, which lets in its own
# user and clients that name none, allows everything and starts nothing.
# It is there once its socket is.
bus() {
    spawn "$1.log" "${0%/*}/private-bus.sh" "$2" "$runtime/$1" --anonymous
    await "gnome-shell's $2 bus" "$pid" test -S "$runtime/$1"
}
bus session-bus session
bus system-bus system
session_bus=unix:path=$runtime/session-bus

# No GPU here: mutter draws with Mesa's software renderer. Settings in
# memory: the shell's defaults, and nothing written to its home. Stopped
# first, while its buses are there.
# shellcheck disable=SC2086 # $as_user is a command line or nothing
spawn gnome-shell.log env -u DISPLAY -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" \
    HOME="$runtime/home" XDG_CONFIG_HOME="$runtime/home/.config" XDG_DATA_HOME="$runtime/home/.local/share" \
    XDG_CACHE_HOME="$runtime/home/.cache" XDG_STATE_HOME="$runtime/home/.local/state" \
    DBUS_SESSION_BUS_ADDRESS="$session_bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$runtime/system-bus" \
    GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    $as_user gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 --unsafe-mode
shell_pid=$pid

# Ready once the shell has started up and answers on its bus.
answers() {
    DBUS_SESSION_BUS_ADDRESS="$session_bus" "$python" -c '
import dbus
shell = dbus.SessionBus().get_object("org.gnome.Shell", "/org/gnome/Shell")
done, started = shell.Eval("!Main.layoutManager._startingUp", dbus_interface="org.gnome.Shell")
raise SystemExit(0 if done and started == "true" else 1)'
}
await gnome-shell "$shell_pid" answers
display=$(wayland_socket)
[ -n "$display" ] || harness_failed "gnome-shell answers but made no Wayland socket"

run_command gnome-shell "$shell_pid" "$runtime/gnome-shell.log" env -u DISPLAY \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$session_bus" \
    LANWAKE_COMPOSITOR=gnome "$@"
