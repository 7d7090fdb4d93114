#!/bin/sh
# SPDX-License-Identifier: MIT
# sandbox/wait-window.sh, which the other scripts trust to wait: it finds a
# window by its whole title and process, gives up at its time limit, and
# stops waiting as soon as the process has ended. Run it through
# sandbox/in-netns.sh and sandbox/with-xvfb.sh: usage: wait-window-test.sh LANWAKE
set -eu
lanwake=$1

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
require_netns
require_tools xdotool
scratch_start
wait_window=$lib/../../sandbox/wait-window.sh

status=0
# Runs wait-window.sh with the arguments given and checks its exit status
# and that it took no longer than it should.
check() { # description, expected status, most seconds, arguments...
    description=$1 expected=$2 most=$3
    shift 3
    started=$(date +%s)
    code=0
    "$wait_window" "$@" >"$dir/found" 2>"$dir/err" || code=$?
    took=$(($(date +%s) - started))
    if [ "$code" -ne "$expected" ] || [ "$took" -gt "$most" ]; then
        echo "FAILED ($description): exit $code after $took s, expected $expected within $most s: $(cat "$dir/err")" >&2
        status=1
    else
        echo "ok ($description): exit $code after $took s $(cat "$dir/found" "$dir/err")"
    fi
}

start lanwake "$lanwake"
lanwake_pid=$pid
check "its window, by title and process" 0 30 Form1 30 "$lanwake_pid"
[ "$(xdotool getwindowname "$(cat "$dir/found")")" = Form1 ] || fail "found a window not named Form1"
check "a title is matched whole, not as a prefix" 1 10 Form 2 "$lanwake_pid"
check "a title is not a pattern" 1 10 'Form.' 2
check "another process's window" 1 10 Form1 2 $$

sh -c 'exit 3' &
ended=$!
check "a process that ends stops the wait" 1 10 Form1 60 "$ended"
exit $status
