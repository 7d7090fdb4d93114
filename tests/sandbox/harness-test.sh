#!/bin/sh
# SPDX-License-Identifier: MIT
# What the X and Wayland tests stand on tells a skip from a failure, and
# leaves nothing behind: with-xvfb.sh, with-sway.sh, with-gnome.sh and
# with-kwin.sh skip (77) only where their server is not installed, and fail
# where it is there and broken (it does not start, never answers, or makes
# no socket), so that a broken server never hides the tests it runs; a
# hang-up, an interrupt or a TERM sent to a harness while its command runs
# ends it at once, with the command and every server it started, and its
# folder removed. tests/lib/qt-wayland.sh skips only where Qt's Wayland
# plugin is missing. Each case runs against stand-ins for Xvfb, xdpyinfo,
# sway, swaymsg, gnome-shell, kwin_wayland, the D-Bus tools and qtpaths6
# on a PATH of their own, so that no server runs.
# usage: harness-test.sh xvfb|wayland SANDBOX-FOLDER TESTS-LIB-FOLDER
set -eu
part=$1
sandbox=$2
lib=$3

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
# Stand-ins that never answer are given 2 s, not 30.
LANWAKE_HARNESS_TIMEOUT=2
export LANWAKE_HARNESS_TIMEOUT
echo "given on its input" >"$dir/input"

# A folder of the tools the harnesses run, and nothing else.
tools() {
    mkdir "$dir/$1"
    for tool in sh env mktemp chmod cat id unshare true sleep basename rm python3 mkdir dbus-daemon sed grep; do
        for folder in /usr/bin /bin; do
            if [ -x "$folder/$tool" ]; then
                ln -s "$folder/$tool" "$dir/$1/$tool"
                break
            fi
        done
    done
}
# stand_in CASE TOOL LINE...: a shell script TOOL in CASE's folder, of
# these lines.
stand_in() {
    file=$dir/$1/$2
    shift 2
    rm -f "$file"
    printf '#!/bin/sh\n' >"$file"
    printf '%s\n' "$@" >>"$file"
    chmod +x "$file"
}

# What every harness's command does where it works: says what it was given
# (its display, its input, whether an interrupt would end it: a command in
# the background of a shell has INT ignored unless given it back), and
# exits 5.
command='ignored=$(sed -n "s/^SigIgn:[[:space:]]*//p" /proc/$$/status)
[ $((0x$ignored & 2)) -eq 0 ] && int=INT || int=no-INT
read -r given
echo "command: ${WAYLAND_DISPLAY:-no-wayland} ${DISPLAY:-no-x} ${LANWAKE_COMPOSITOR:-none} $given $int"
exit 5'

# run HARNESS CASE: runs the harness on CASE's stand-ins with that command;
# sets $status, its output in $dir/CASE.out.
run() {
    status=0
    env PATH="$dir/$2" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" "$sandbox/$1" sh -c "$command" \
        <"$dir/input" >"$dir/$2.out" 2>&1 || status=$?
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

# left_behind NAME: the runtime folders named NAME.* that a harness left.
left_behind() {
    leftover=$(find "$dir" -maxdepth 1 -name "$1.*")
    [ -z "$leftover" ] || fail "${1}: a harness left its runtime folders: $leftover"
}

# Whether process $1 runs (a zombie, which has ended, does not).
running() {
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ]
}

# signalled HARNESS CASE NAME SIGNAL STATUS: runs the harness on CASE's
# stand-ins (which work) with a command that runs until it is stopped,
# sends the harness SIGNAL once the command runs, and expects it to end
# within 20 s with STATUS, leaving no process and no folder NAME.* behind.
# Each process that the harness starts, and theirs, carries a mark in its
# environment, by which what is left is found. The harness runs in the
# background, where a shell would start it with INT ignored: it is given
# INT back.
signalled() {
    mark=$dir/$2.$4
    env --default-signal=INT PATH="$dir/$2" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" LANWAKE_HARNESS_MARK="$mark" \
        "$sandbox/$1" sh -c ': >"$1"; exec sleep 300' sh "$mark.running" >"$dir/$2.$4.out" 2>&1 &
    harness=$!
    waited=0
    while [ ! -e "$mark.running" ] && running "$harness" && [ "$waited" -lt 200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ ! -e "$mark.running" ]; then
        kill -KILL "$harness" 2>/dev/null || true
        wait "$harness" 2>/dev/null || true
        fail "$1 on $2's stand-ins did not run its command:"
        cat "$dir/$2.$4.out" >&2
        return 0
    fi
    kill "-$4" "$harness"
    waited=0
    while running "$harness" && [ "$waited" -lt 200 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if running "$harness"; then
        kill -KILL "$harness"
        fail "$1 did not end within 20 s of $4"
    fi
    status=0
    wait "$harness" || status=$?
    left=$(grep -lzx "LANWAKE_HARNESS_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null |
        sed 's,^/proc/\([0-9]*\)/environ$,\1,' | while read -r pid; do
            printf ' %s (%s)' "$pid" "$(cat "/proc/$pid/comm" 2>/dev/null)"
        done)
    folders=$(find "$dir" -maxdepth 1 -name "$3.*" -type d)
    if [ "$status" -ne "$5" ] || [ -n "$left" ] || [ -n "$folders" ]; then
        fail "$1, sent $4: status $status, not $5; left running:${left:- nothing}; left folders: ${folders:-none}"
        cat "$dir/$2.$4.out" >&2
        # What was left is ended here, so that it does not outlive the test.
        # shellcheck disable=SC2046,SC2086 # one word per process, per folder
        [ -z "$left" ] || kill -KILL $(echo "$left" | sed 's/ (\([^)]*\))//g') 2>/dev/null || true
        # shellcheck disable=SC2086
        rm -rf $folders
    else
        echo "ok: $1, sent $4 while its command ran: status $status, nothing left"
    fi
}

# -- with-xvfb.sh: case, expected status, and what its message must hold.
# Xvfb's stand-in runs until it is stopped, and xdpyinfo's gets through to
# it, except where the case says otherwise: it ends at once; it never lets
# a client through; :10 is taken, by another server's lock.
xvfb_cases() {
    while read -r case expected message; do
        tools "$case"
        case $case in
        xvfb-missing) ;;
        *)
            stand_in "$case" Xvfb 'exec sleep 60'
            stand_in "$case" xdpyinfo 'exit 0'
            ;;
        esac
        case $case in
        xvfb-exits)
            stand_in "$case" Xvfb 'echo cannot start >&2' 'exit 1'
            stand_in "$case" xdpyinfo 'exit 1'
            ;;
        xvfb-never-answers) stand_in "$case" xdpyinfo 'exit 1' ;;
        xvfb-taken)
            stand_in "$case" Xvfb 'if [ "$1" = :10 ]; then' \
                '    echo "(EE) Server is already active for display 10" >&2' '    exit 1' 'fi' 'exec sleep 60'
            stand_in "$case" xdpyinfo '[ "$DISPLAY" = :11 ]'
            ;;
        esac
        run with-xvfb.sh "$case"
        check "with-xvfb.sh, ${case#xvfb-}"
    done <<'TABLE'
xvfb-missing 77 SKIPPED: Xvfb (package xvfb) is not installed
xvfb-exits 1 FAILED: Xvfb did not start
xvfb-never-answers 1 FAILED: Xvfb on :10 started but did not answer in 2 s
xvfb-taken 5 command: no-wayland :11 none given on its input INT
xvfb-works 5 command: no-wayland :10 none given on its input INT
TABLE
    for signal_status in HUP:129 INT:130 TERM:143; do
        signalled with-xvfb.sh xvfb-works xvfb "${signal_status%:*}" "${signal_status#*:}"
    done
    left_behind xvfb
}

# -- with-sway.sh, the same. Its stand-in makes the sockets named (ipc,
# wayland) in its XDG_RUNTIME_DIR and runs until it is stopped; swaymsg's
# answers, or does not (mute).
fake_sway() {
    cat >"$dir/$1/sway" <<EOF
#!/usr/bin/env python3
import os, socket, time
for kind in "$2".split():
    name = {"ipc": "sway-ipc.%d.sock" % os.getpid(), "wayland": "wayland-1"}[kind]
    socket.socket(socket.AF_UNIX).bind(os.path.join(os.environ["XDG_RUNTIME_DIR"], name))
time.sleep(60)
EOF
    chmod +x "$dir/$1/sway"
    stand_in "$1" swaymsg "exit ${3:-0}"
}
sway_cases() {
    while read -r case expected message; do
        tools "$case"
        case $case in
        sway-missing) ;;
        sway-exits)
            stand_in "$case" sway 'echo cannot start >&2' 'exit 1'
            stand_in "$case" swaymsg 'exit 1'
            ;;
        sway-never-answers) fake_sway "$case" "ipc wayland" 1 ;;
        sway-no-socket) fake_sway "$case" ipc ;;
        sway-works) fake_sway "$case" "ipc wayland" ;;
        esac
        run with-sway.sh "$case"
        if [ "$case" = sway-works ] && [ "$status" -eq 77 ]; then
            cat "$dir/$case.out" >&2 # as root, without a user namespace for sway
            exit 77
        fi
        check "with-sway.sh, ${case#sway-}"
    done <<'TABLE'
sway-missing 77 SKIPPED: sway (package sway) is not installed
sway-exits 1 FAILED: sway did not start
sway-never-answers 1 FAILED: sway started but did not answer in 2 s
sway-no-socket 1 FAILED: sway answers but made no Wayland socket
sway-works 5 command: wayland-1 no-x sway given on its input INT
TABLE
    signalled with-sway.sh sway-works sway HUP 129
    left_behind sway
}

# -- with-gnome.sh, the same. Its gnome-shell stand-in answers the shell's
# Eval on the session bus it is given, or does not (mute), and makes the
# sockets named (wayland) in its XDG_RUNTIME_DIR.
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
if "mute" not in "$2".split():
    name = dbus.service.BusName("org.gnome.Shell", bus)
    shell = Shell(bus, "/org/gnome/Shell")
if "wayland" in "$2".split():
    socket.socket(socket.AF_UNIX).bind(os.path.join(os.environ["XDG_RUNTIME_DIR"], "wayland-0"))
loop = GLib.MainLoop()
GLib.timeout_add_seconds(60, loop.quit)
loop.run()
EOF
    chmod +x "$dir/$1/gnome-shell"
}
gnome_cases() {
    if ! [ -x /usr/bin/dbus-daemon ] || ! /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null; then
        echo "skipped: with-gnome.sh's cases need dbus-daemon and Debian's python3 with its dbus and gi modules"
        return 0
    fi
    while read -r case expected message; do
        tools "$case"
        case $case in
        gnome-missing) ;;
        gnome-exits) stand_in "$case" gnome-shell 'echo cannot start >&2' 'exit 1' ;;
        gnome-never-answers) fake_gnome_shell "$case" "mute wayland" ;;
        gnome-no-socket) fake_gnome_shell "$case" "" ;;
        gnome-works) fake_gnome_shell "$case" wayland ;;
        esac
        run with-gnome.sh "$case"
        if [ "$case" = gnome-works ] && [ "$status" -eq 77 ]; then
            cat "$dir/$case.out" >&2 # as root, without a user namespace for gnome-shell
            exit 77
        fi
        check "with-gnome.sh, ${case#gnome-}"
    done <<'TABLE'
gnome-missing 77 SKIPPED: gnome-shell (package gnome-shell) is not installed
gnome-exits 1 FAILED: gnome-shell did not start
gnome-never-answers 1 FAILED: gnome-shell started but did not answer in 2 s
gnome-no-socket 1 FAILED: gnome-shell answers but made no Wayland socket
gnome-works 5 command: wayland-0 no-x gnome given on its input INT
TABLE
    signalled with-gnome.sh gnome-works gnome HUP 129
    left_behind gnome
}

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
kwin_cases() {
    while read -r case expected message; do
        tools "$case"
        for tool in cp kill; do ln -s "$(command -v "$tool")" "$dir/$case/$tool"; done
        # The stand-in bus takes the place of tools' link to the real one.
        stand_in "$case" dbus-daemon 'exec sleep 60'
        stand_in "$case" dbus-send 'bus=${DBUS_SESSION_BUS_ADDRESS#unix:path=}' \
            '[ -e "${bus%/bus}/on-bus" ] && echo "   boolean true"'
        case $case in
        kwin-missing) ;;
        kwin-exits) stand_in "$case" kwin_wayland 'echo cannot start >&2' 'exit 1' ;;
        kwin-never-answers) fake_kwin "$case" wayland ;;
        kwin-no-socket) fake_kwin "$case" bus ;;
        kwin-works) fake_kwin "$case" "bus wayland" ;;
        esac
        run with-kwin.sh "$case"
        check "with-kwin.sh, kwin_wayland ${case#kwin-}"
    done <<'TABLE'
kwin-missing 77 SKIPPED: kwin_wayland (package kwin-wayland) is not installed
kwin-exits 1 FAILED: kwin_wayland did not start
kwin-never-answers 1 FAILED: kwin_wayland started but did not answer in 2 s
kwin-no-socket 1 FAILED: kwin_wayland answers but made no Wayland socket
kwin-works 5 command: wayland-kwin no-x kwin given on its input INT
TABLE
    signalled with-kwin.sh kwin-works kwin HUP 129
    left_behind kwin
}

# -- require_qt_wayland_plugin: case, expected status, message.
qt_wayland_cases() {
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
}

case $part in
xvfb) xvfb_cases ;;
wayland)
    sway_cases
    gnome_cases
    kwin_cases
    qt_wayland_cases
    ;;
*)
    echo "usage: harness-test.sh xvfb|wayland SANDBOX-FOLDER TESTS-LIB-FOLDER" >&2
    exit 2
    ;;
esac
exit $failed
