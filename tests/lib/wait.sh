# SPDX-License-Identifier: MIT
# Waiting until something holds: a command succeeds, a window manager
# manages the X server of DISPLAY, a window shows there. Functions only.
# start_openbox and wait_window log into the scratch folder and stop the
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

# Starts openbox, to be stopped at the end, and waits until it manages the
# screen: it marks the root window (_NET_SUPPORTING_WM_CHECK) once it does.
# Needs openbox and xprop. A window manager that does not take the screen
# is a fault of the harness, not of what it tests, and one started again
# takes it: so it gets three tries of 20 s before the test fails.
# shellcheck disable=SC2154 # $dir is scratch.sh's
start_openbox() {
    for _ in 1 2 3; do
        openbox --sm-disable >>"$dir/openbox.log" 2>&1 &
        wm_pid=$!
        pids="$pids $wm_pid"
        within 200 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" && return 0
        echo "openbox (pid $wm_pid) did not take the screen within 20 s" >>"$dir/openbox.log"
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    done
    fail "openbox did not take the screen"
}

# Waits up to SECONDS for a window titled NAME of process PID and sets
# $window to its id: wait_window NAME SECONDS [PID].
# shellcheck disable=SC2034 # $window is the caller's
wait_window() {
    window=$("${lib:?}/../../sandbox/wait-window.sh" "$@" 2>"$dir/wait-window.err") || fail "$(cat "$dir/wait-window.err")"
}
