#!/bin/sh
# SPDX-License-Identifier: MIT
# Under a real window manager (openbox, in Xvfb) the window's outer size,
# frame included, is 374 x 119 and its frame's top-left corner is at 470,289.
# Run it through sandbox/in-netns.sh and sandbox/with-xvfb.sh:
# usage: frame-test.sh LANWAKE
set -eu
lanwake=$1

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
require_netns
require_tools xdotool openbox xwininfo xprop
scratch_start

start_openbox

start lanwake "$lanwake"
wait_window Form1 20 "$pid"

# The window settles once it is framed and fitted: poll until it measures right.
measure() {
    set -- $(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
    [ $# -eq 4 ] || return 1
    left=$1 right=$2 top=$3 bottom=$4
    info=$(xwininfo -id "$window")
    x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(echo "$info" | sed -n 's/.*Width: *//p')
    h=$(echo "$info" | sed -n 's/.*Height: *//p')
    outer="$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
    [ "$outer" = "470,289 374x119" ]
}
for _ in $(seq 50); do
    if measure; then
        echo "framed by openbox ($left,$right,$top,$bottom): outer $outer, client ${w}x${h}"
        exit 0
    fi
    sleep 0.1
done
echo "FAILED: outer geometry ${outer:-unknown}, expected 470,289 374x119" >&2
xprop -id "$window" _NET_FRAME_EXTENTS WM_STATE >&2 || true
xprop -root _NET_SUPPORTING_WM_CHECK >&2 || true
exit 1
