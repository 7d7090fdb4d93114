#!/bin/sh
# SPDX-License-Identifier: MIT
# What the Wayland tests stand on tells a skip from a failure: with-sway.sh
# with-gnome.sh and with-kwin.sh skip (77) only where their compositor is
# not installed, and fail where it is there and broken, so that a broken
# compositor never hides the tests it runs; tests/lib/qt-wayland.sh skips
# only where Qt's Wayland plugin is missing. Each case runs against
# stand-ins for sway, swaymsg, gnome-shell, kwin_wayland, the D-Bus tools
# and qtpaths6 on a PATH of their own, so that no compositor runs.
# usage: wayland-harness-test.sh SANDBOX-FOLDER TESTS-LIB-FOLDER
set -eu
sandbox=$1
lib=$2

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# A folder of the tools with-sway.sh runs, and nothing else.
tools() {
    mkdir "$dir/$1"
    for tool in sh env mktemp chmod cat id unshare true sleep basename rm python3 mkdir dbus-daemon; do
        for folder in /usr/bin /bin; do
            if [ -x "$folder/$tool" ]; then
                ln -s "$folder/$tool" "$dir/$1/$tool"
                break
            fi
        done
    done
}
# A sway stand-in that makes the sockets named (ipc, wayland) in its
# XDG_RUNTIME_DIR and runs until it is stopped.
fake_sway() {
    cat >"$dir/$1/sway" <<EOF
#!/usr/bin/env python3
import os, socket, time
for kind in "$2".split():
    name = {"ipc": "sway-ipc.%d.sock" % os.getpid(), "wayland": "wayland-1"}[kind]
    socket.socket(socket.AF_UNIX).bind(os.path.join(os.environ["XDG_RUNTIME_DIR"], name))
time.sleep(60)
EOF
    printf '#!/bin/sh\nexit 0\n' >"$dir/$1/swaymsg"
    chmod +x "$dir/$1/sway" "$dir/$1/swaymsg"
}

# One row's result: $status against $expected, and $message among what
# $dir/$case.out holds; $1 names the row.
check() {
    if [ "$status" -ne "$expected" ] || ! grep -q -- "$message" "$dir/$case.out"; then
        fail "$1: status $status, not $expected with \"$message\":"
        cat "$dir/$case.out" >&2
    else
        echo "ok: $1: status $status, $(head -n 1 "$dir/$case.out")"
    fi
}

# -- with-sway.sh: case, expected status, and what its message must hold.
# The command exits 5 and says what it was given.
while read -r case expected message; do
    tools "$case"
    case $case in
    missing) ;;
    exits)
        printf '#!/bin/sh\necho cannot start >&2\nexit 1\n' >"$dir/$case/sway"
        printf '#!/bin/sh\nexit 1\n' >"$dir/$case/swaymsg"
        chmod +x "$dir/$case/sway" "$dir/$case/swaymsg"
        ;;
    no-socket) fake_sway "$case" ipc ;;
    works) fake_sway "$case" "ipc wayland" ;;
    esac
    status=0
    env PATH="$dir/$case" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" "$sandbox/with-sway.sh" \
        sh -c 'echo "command: $WAYLAND_DISPLAY ${DISPLAY:-no-x}"; exit 5' >"$dir/$case.out" 2>&1 || status=$?
    if [ "$case" = works ] && [ "$status" -eq 77 ]; then
        cat "$dir/$case.out" >&2 # as root, without a user namespace for sway
        exit 77
    fi
    check "with-sway.sh, sway $case"
done <<'TABLE'
missing 77 SKIPPED: sway (package sway) is not installed
exits 1 FAILED: sway did not start
no-socket 1 FAILED: sway answers but made no Wayland socket
works 5 command: wayland-1 no-x
TABLE
leftover=$(find "$dir" -maxdepth 1 -name 'sway.*')
[ -z "$leftover" ] || fail "with-sway.sh left its runtime folders: $leftover"

# -- with-gnome.sh, the same. Its gnome-shell stand-in answers the shell's
# Eval on the session bus it is given, and makes the sockets named
# (wayland) in its XDG_RUNTIME_DIR.
fake_gnome_shell() {
    cat >"$dir/$1/gnome-shell" <<EOF
#!/usr/bin/python3
import os, socket
import dbus, dbus.mainloop.glib, dbus.service
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
class Shell(dbus.service.Object):
    @dbus.service.method("org.gnome.Shell", in_signature="s", out_signature="bs")
    def Eval(self, code):
        return True, "true"
bus = dbus.SessionBus()
name = dbus.service.BusName("org.gnome.Shell", bus)
shell = Shell(bus, "/org/gnome/Shell")
for kind in "$2".split():
    socket.socket(socket.AF_UNIX).bind(os.path.join(os.environ["XDG_RUNTIME_DIR"], "wayland-0"))
loop = GLib.MainLoop()
GLib.timeout_add_seconds(60, loop.quit)
loop.run()
EOF
    chmod +x "$dir/$1/gnome-shell"
}
if [ -x /usr/bin/dbus-daemon ] && /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null; then
    while read -r case expected message; do
        case=gnome-$case
        tools "$case"
        case $case in
        gnome-missing) ;;
        gnome-exits)
            printf '#!/bin/sh\necho cannot start >&2\nexit 1\n' >"$dir/$case/gnome-shell"
            chmod +x "$dir/$case/gnome-shell"
            ;;
        gnome-no-socket) fake_gnome_shell "$case" "" ;;
        gnome-works) fake_gnome_shell "$case" wayland ;;
        esac
        status=0
        env PATH="$dir/$case" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" "$sandbox/with-gnome.sh" \
            sh -c 'echo "command: $WAYLAND_DISPLAY ${DISPLAY:-no-x} $LANWAKE_COMPOSITOR"; exit 5' \
            >"$dir/$case.out" 2>&1 || status=$?
        if [ "$case" = gnome-works ] && [ "$status" -eq 77 ]; then
            cat "$dir/$case.out" >&2 # as root, without a user namespace for gnome-shell
            exit 77
        fi
        check "with-gnome.sh, $case"
    done <<'TABLE'
missing 77 SKIPPED: gnome-shell (package gnome-shell) is not installed
exits 1 FAILED: gnome-shell did not start
no-socket 1 FAILED: gnome-shell answers but made no Wayland socket
works 5 command: wayland-0 no-x gnome
TABLE
    leftover=$(find "$dir" -maxdepth 1 -name 'gnome.*')
    [ -z "$leftover" ] || fail "with-gnome.sh left its runtime folders: $leftover"
else
    echo "skipped: with-gnome.sh's cases need dbus-daemon and Debian's python3 with its dbus and gi modules"
fi

# -- with-kwin.sh, the same way: stand-ins for kwin_wayland, and for the bus
# it starts (dbus-daemon, which runs until it is stopped) and asks
# (dbus-send, which finds KWin there once the stand-in has made its mark).
fake_kwin() {
    cat >"$dir/$1/kwin_wayland" <<EOF
#!/usr/bin/env python3
import os, socket, sys, time
runtime = os.environ["XDG_RUNTIME_DIR"]
if "--help" in sys.argv:
    sys.exit(0)
if "wayland" in "$2".split():
    socket.socket(socket.AF_UNIX).bind(os.path.join(runtime, "wayland-kwin"))
if "bus" in "$2".split():
    open(os.path.join(runtime, "on-bus"), "w").close()
time.sleep(60)
EOF
    chmod +x "$dir/$1/kwin_wayland"
}
while read -r case expected message; do
    tools "kwin-$case"
    for tool in cp grep kill; do ln -s "$(command -v "$tool")" "$dir/kwin-$case/$tool"; done
    # The stand-in bus takes the place of tools' link to the real one, which
    # writing through the link would overwrite.
    rm -f "$dir/kwin-$case/dbus-daemon"
    printf '#!/bin/sh\nexec sleep 60\n' >"$dir/kwin-$case/dbus-daemon"
    printf '#!/bin/sh\nbus=${DBUS_SESSION_BUS_ADDRESS#unix:path=}\n[ -e "${bus%%/bus}/on-bus" ] && echo "   boolean true"\n' \
        >"$dir/kwin-$case/dbus-send"
    chmod +x "$dir/kwin-$case/dbus-daemon" "$dir/kwin-$case/dbus-send"
    case $case in
    missing) ;;
    exits)
        printf '#!/bin/sh\necho cannot start >&2\nexit 1\n' >"$dir/kwin-$case/kwin_wayland"
        chmod +x "$dir/kwin-$case/kwin_wayland"
        ;;
    no-socket) fake_kwin "kwin-$case" bus ;;
    works) fake_kwin "kwin-$case" "bus wayland" ;;
    esac
    case=kwin-$case
    status=0
    env PATH="$dir/$case" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" "$sandbox/with-kwin.sh" \
        sh -c 'echo "command: $WAYLAND_DISPLAY ${DISPLAY:-no-x} $LANWAKE_COMPOSITOR"; exit 5' >"$dir/$case.out" 2>&1 || status=$?
    check "with-kwin.sh, kwin_wayland ${case#kwin-}"
done <<'TABLE'
missing 77 SKIPPED: kwin_wayland (package kwin-wayland) is not installed
exits 1 FAILED: kwin_wayland did not start
no-socket 1 FAILED: kwin_wayland answers but made no Wayland socket
works 5 command: wayland-kwin no-x kwin
TABLE
leftover=$(find "$dir" -maxdepth 1 -name 'kwin.*')
[ -z "$leftover" ] || fail "with-kwin.sh left its runtime folders: $leftover"

# -- require_qt_wayland_plugin: case, expected status, message.
mkdir -p "$dir/qt-with/platforms" "$dir/qt-without/platforms"
: >"$dir/qt-with/platforms/libqwayland-generic.so"
: >"$dir/qt-without/platforms/libqxcb.so"
for folder in qt-with qt-without; do
    mkdir "$dir/$folder/bin"
    printf '#!/bin/sh\necho %s\n' "$dir/$folder" >"$dir/$folder/bin/qtpaths6"
    chmod +x "$dir/$folder/bin/qtpaths6"
done
while read -r case expected message; do
    status=0
    env PATH="$dir/$case/bin:/usr/bin:/bin" sh -c '. "$1/qt-wayland.sh"; require_qt_wayland_plugin; echo went on' \
        sh "$lib" >"$dir/$case.out" 2>&1 || status=$?
    check "require_qt_wayland_plugin, $case"
done <<'TABLE'
qt-with 0 went on
qt-without 77 SKIPPED: Qt's Wayland plugin (package qt6-wayland) is not installed
TABLE
exit $failed
