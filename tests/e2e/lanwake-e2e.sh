#!/bin/sh
# SPDX-License-Identifier: MIT
# The real lanwake binary in a real X server (Xvfb), driven with xdotool as a
# user would, with what it sends caught on the wire. Run it through
# sandbox/in-netns.sh and sandbox/with-xvfb.sh:
# usage: lanwake-e2e.sh LANWAKE WIRE_LISTEN
set -eu
lanwake=$1
wire_listen=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/form1.sh"
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wire.sh"
require_netns
require_tools xdotool
scratch_start

start lanwake "$lanwake"
lanwake_pid=$pid
wait_window Form1 20 "$lanwake_pid"
form1=$window
echo "window Form1 is up"

# Controls, clicked at their places in the window's client area (form1.sh).
click_at() { xdotool mousemove --window "$form1" "$1" "$2" click 1; }
type_into() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 5 "$1"; }

# Single send: one datagram, for the address typed.
edit1
type_into '01:02:03:04:05:0a'
listen 1 20
button1
wait "$listener" || fail "Send put nothing on the wire"
expected=$(packet_for 01020304050a)
[ "$(cat "$dir/wire")" = "listening
$expected" ] || fail "on the wire: $(cat "$dir/wire")"
echo "Send put one magic packet for 01:02:03:04:05:0a on the wire"
if xdotool search --onlyvisible --name '^lanwake$' >/dev/null; then
    fail "Send showed a box"
fi

# Repeat mode: Start sends nothing at once; the first tick sends and shows the notice "p".
# Every 3 s: time enough, on a loaded machine, to close the notice and click
# Stop before the next tick.
checkbox1
edit2
type_into 3000
listen 1 20
started=$(date +%s%N) # before the click, so the period can only look longer
button1
wait "$listener" || fail "repeat mode sent nothing"
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$elapsed_ms" -ge 3000 ] || fail "first repeat packet came after ${elapsed_ms} ms, before one period"
grep -q "$(packet_for 01020304050a)" "$dir/wire" || fail "repeat mode sent: $(cat "$dir/wire")"
wait_window lanwake 10 "$lanwake_pid"
notice=$window
echo "repeat mode sent after ${elapsed_ms} ms and showed the notice"

# Close the notice, stop, and see that nothing more is sent.
# No window manager here to hand out focus: give it to the notice directly.
xdotool windowfocus --sync "$notice" key Return
within 50 sh -c "! xdotool search --onlyvisible --name '^lanwake$' >/dev/null" || fail "the notice did not close"
button1
listen 1 20
# Longer than a period: a tick still due would have sent.
if within 40 grep -q '^255' "$dir/wire"; then
    fail "still sending after Stop"
fi
echo "Stop stopped the sending"
