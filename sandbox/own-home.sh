#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with a home of its own, away from the caller's desktop, and
# removes that home afterwards. Every test runs through it (the test
# functions in sandbox/CMakeLists.txt), so that nothing a test starts (the
# program, Xvfb, openbox, the D-Bus and accessibility buses, Wine and the
# installers it runs) writes caches, logs or menu entries into the user's
# home, or talks to the user's session:
#
#   HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME
#                     folders in a fresh scratch folder
#   XDG_RUNTIME_DIR   one more there, private (0700) as the XDG base
#                     directory rules want of that folder
#   DISPLAY, WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, AT_SPI_BUS_ADDRESS,
#   SESSION_MANAGER, XAUTHORITY, XDG_CURRENT_DESKTOP, XDG_SESSION_DESKTOP,
#   XDG_SESSION_TYPE, DESKTOP_SESSION
#                     unset: a test's window goes to its own X server
#                     (with-xvfb.sh), its bus is one of its own
#                     (dbus-run-session), and no screen reader or session
#                     manager of the caller's desktop hears of it.
#
#   own-home.sh CMD...
#
# Exits with the command's status.
set -eu

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lanwake-home.XXXXXXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM HUP

home=$scratch/home
mkdir "$home" "$home/.config" "$home/.cache" "$home/.local" "$home/.local/share" "$home/.local/state"
mkdir -m 700 "$scratch/runtime"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
    -u SESSION_MANAGER -u XAUTHORITY -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP \
    -u XDG_SESSION_TYPE -u DESKTOP_SESSION \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$scratch/runtime" \
    "$@" || status=$?
exit "$status"
