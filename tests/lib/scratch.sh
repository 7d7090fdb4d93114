# SPDX-License-Identifier: MIT
# A test script's scratch folder and the programs it starts in the
# background, both cleaned up however the script ends, and its way to fail.
# Functions only: nothing happens until the script calls scratch_start.
#
#   scratch_start        make the scratch folder $dir; clean up on exit
#   start NAME CMD...    run CMD in the background, its output in
#                        $dir/NAME.log, stopped on exit; sets $pid
#   fail MESSAGE...      stop the script with the message and the logs
#
# A script that has more to stop first (a Wine server) names a function in
# $before_cleanup, once scratch_start has run.

scratch_start() {
    dir=$(mktemp -d)
    pids=
    before_cleanup=
    trap scratch_stop EXIT
    trap 'exit 130' INT TERM HUP
}

# Run on exit: stops what the script started and removes $dir. Only what
# is still its child: a program the script has already waited for has
# given its pid back, and the system may have handed that pid to another
# program since, anyone's (a test of its own, running beside this one).
scratch_stop() {
    [ -z "$before_cleanup" ] || "$before_cleanup"
    for pid in $pids; do
        is_child "$pid" && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$dir"
}

# Whether process $1 is this script's child: its parent, the field after
# the name (which may hold blanks and parentheses) and the state.
is_child() {
    [ "$(sed 's/.*) [^ ]* \([0-9]*\) .*/\1/' "/proc/$1/stat" 2>/dev/null)" = "$$" ]
}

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
