# SPDX-License-Identifier: MIT
# Waiting until something holds: a command succeeds, a window manager
# manages the X server of DISPLAY, a window shows there. Functions only.
# start_wm and wait_window log into the scratch folder and stop the
# script through fail, so they need scratch.sh, started; wait_window finds
# sandbox/wait-window.sh from $lib, the folder the script sourced this from.

# Waits up to $1 tenths of a second for the command that follows to succeed.
within() {
    tenths=$1
    shift
    while ! "$@" 2>/dev/null; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Starts the window manager that LANWAKE_X11_WM names (openbox, the default;
# kwin, Plasma's kwin_x11; mutter, GNOME's in its X11 mode), to be stopped
# at the end, and waits until it manages the screen: it marks the root
# window (_NET_SUPPORTING_WM_CHECK) once it does. Skips (exit 77) where that
# window manager is not installed; needs xprop. A window manager that does
# not take the screen is a fault of the harness, not of what it tests, and
# one started again takes it: so it gets three tries of 20 s before the
# test fails. Sets $wm to the name.
# shellcheck disable=SC2154 # $dir is scratch.sh's
start_wm() {
    wm=${LANWAKE_X11_WM:-openbox}
    case $wm in
    openbox) set -- openbox --sm-disable ;;
    # KWin and mutter talk to their desktop's services on the session bus:
    # they get a bus of their own (wm_bus), never the caller's. KWin draws
    # no compositing (no GPU here).
    kwin) set -- env KWIN_COMPOSE=N kwin_x11 --replace ;;
    mutter) set -- mutter --x11 --replace --sm-disable ;;
    *) fail "LANWAKE_X11_WM=$wm: not a window manager this test knows (openbox, kwin, mutter)" ;;
    esac
    program=$1
    [ "$program" != env ] || program=$3
    if ! command -v "$program" >/dev/null; then
        echo "SKIPPED: $program (the window manager $wm) is not installed" >&2
        exit 77
    fi
    [ "$wm" = openbox ] || wm_bus
    for _ in 1 2 3; do
        "$@" >>"$dir/$wm.log" 2>&1 &
        wm_pid=$!
        pids="$pids $wm_pid"
        within 200 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" && return 0
        echo "$wm (pid $wm_pid) did not take the screen within 20 s" >>"$dir/$wm.log"
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    done
    fail "$wm did not take the screen"
}

# openbox whatever LANWAKE_X11_WM says: for tests whose rows hold for it alone.
start_openbox() { LANWAKE_X11_WM=openbox start_wm; }

# A session bus of the test's own, in the scratch folder, for the window
# manager; it starts no service on demand (nothing may outlive the test).
# Sets and exports DBUS_SESSION_BUS_ADDRESS. Needs dbus-daemon.
wm_bus() {
    if ! command -v dbus-daemon >/dev/null; then
        echo "SKIPPED: dbus-daemon is not installed" >&2
        exit 77
    fi
    "${lib:?}/../../sandbox/private-bus.sh" session "$dir/bus" >>"$dir/bus.log" 2>&1 &
    pids="$pids $!"
    within 100 test -S "$dir/bus" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus
    export DBUS_SESSION_BUS_ADDRESS
}

# Waits up to SECONDS for a window titled NAME of process PID and sets
# $window to its id: wait_window NAME SECONDS [PID].
# shellcheck disable=SC2034 # $window is the caller's
wait_window() {
    window=$("${lib:?}/../../sandbox/wait-window.sh" "$@" 2>"$dir/wait-window.err") || fail "$(cat "$dir/wait-window.err")"
}
