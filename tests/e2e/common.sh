# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts, which run inside sandbox/in-netns.sh and
# sandbox/with-xvfb.sh: a scratch folder, the programs they start, and both
# cleaned up however the script ends.

. "$(dirname "$0")/../netns/require.sh"
require_netns
require_tools xdotool

sandbox=$(cd "$(dirname "$0")/../../sandbox" && pwd)
dir=$(mktemp -d)
pids=
# A script that has more to stop first names a function in $before_cleanup.
before_cleanup=
cleanup() {
    [ -z "$before_cleanup" ] || "$before_cleanup"
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT

# Stops the test with a message and whatever the programs it started logged.
fail() {
    echo "FAILED: $*" >&2
    for log in "$dir"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Starts a program in the background, its output in $dir/NAME.log, to be
# stopped at the end: start NAME COMMAND... Sets $pid.
start() {
    log=$dir/$1.log
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    pids="$pids $pid"
}

# Waits up to SECONDS for a window titled NAME of process PID and sets
# $window to its id: wait_window NAME SECONDS [PID].
wait_window() {
    window=$("$sandbox/wait-window.sh" "$@" 2>"$dir/wait-window.err") || fail "$(cat "$dir/wait-window.err")"
}

# Starts openbox and waits until it manages the screen. Needs openbox and xprop.
start_openbox() {
    start_window_manager "$dir/openbox.log" || fail "openbox did not take the screen"
    pids="$pids $wm_pid"
}
