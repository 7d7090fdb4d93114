#!/bin/sh
# SPDX-License-Identifier: MIT
# lanwake.exe in repeat mode while the person is in another program, under
# Wine on Xvfb with openbox, driven with xdotool at a person's pace, read
# back with winprobe, its sends caught with wire_listen. Run it through
# in-netns.sh and with-xvfb.sh; it makes its Wine prefix itself (wine.sh).
# usage: front-wine-test.sh LANWAKE.EXE WINPROBE.EXE WIRE_LISTEN
#
# - Another Windows program in front (Wine's Notepad): the address typed
#   into it is all its own, no box of lanwake's opens, the sends go on, and
#   Form1 asks for attention (_NET_WM_STATE_DEMANDS_ATTENTION, read with
#   xprop). A click on Stop brings the person back and stops at once; the
#   notice that waited shows a quiet time later.
# - An X program in front (xev): the same, its keys read from what it prints.
# - Back in lanwake by a click in Edit1, a new address typed there while
#   repeat mode runs: no box takes a key, and the notice that waited shows
#   once the person has paused.
set -eu
lanwake_exe=$1
winprobe=$2
wire_listen=$3
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/form1.sh"
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
. "$lib/winprobe.sh"
. "$lib/wire.sh"
require_netns
require_tools xdotool xprop xev openbox
scratch_start

before_cleanup=stop_wine

not_active() { ! form_active; }
# Form1's X window asks for attention (FlashWindowEx, as Wine shows it).
asks_attention() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
asks_nothing() { ! asks_attention; }
# Wine 8 takes FlashWindowEx and shows nothing of it on the X window (a
# "semi-stub"): there the request is checked in tapplication_wine_test, and
# this says so. Where Wine shows it, it must show.
flash_shown=
attention_shown() {
    if within 30 asks_attention; then
        flash_shown=1
        echo "Form1 asks for attention: _NET_WM_STATE_DEMANDS_ATTENTION"
    elif [ -n "$flash_shown" ]; then
        fail "Form1 asks for no attention: $(xprop -id "$form1" _NET_WM_STATE)"
    else
        echo "this Wine shows no FlashWindowEx on the X window ($("$WINE" --version 2>/dev/null || echo unknown))"
    fi
}
received() { grep -c '^255' "$dir/wire" || true; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Watches for a box of lanwake's for $1 tenths of a second, and fails if one
# opens: while the person is away or typing, none may.
no_box_for() {
    for _ in $(seq "$1"); do
        no_box || fail "$2: a box opened: $(boxes)"
        sleep 0.1
    done
}

# The text of Notepad's edit box, as winprobe reads it.
notepad_text() { probe texts "Untitled - Notepad" | awk -F '\t' 'tolower($2) == "edit" { print $3 }'; }

wine_start
probe_start
start_openbox

start_lanwake lanwake.exe

# Notepad, apart from Form1 on the screen (Form1 is at 470,289, 374x119).
"$WINE" notepad >"$dir/notepad.log" 2>&1 &
pids="$pids $!"
form1=$window
wait_window "Untitled - Notepad" 60
notepad=$window
window=$form1
xdotool windowsize --sync "$notepad" 500 200 windowmove --sync "$notepad" 20 480

# Repeat mode every 1000 ms: a notice falls due at each tick.
xdotool windowactivate --sync "$form1"
within 50 form_active || fail "Form1 was not activated: $(probe state)"
checkbox1
within 50 checked 103 || fail "the check box did not take the click"
edit2
xdotool key End shift+Home && xdotool type --delay 20 1000
within 20 says 104 1000 || fail "Edit2 says $(caption 104)"
listen 100 60
button1
within 20 says 102 Stop || fail "Start did not start: $(caption 102)"

# -- Another Windows program in front, before the first tick.
xdotool windowactivate --sync "$notepad"
within 50 not_active || fail "Form1 stayed active: $(probe state)"
sent_before=$(received)
typed=01:02:03:04:05:0a
# Keys reach Wine's windows through the X server, and once in a while one
# is lost there (window-wine-test.sh's type_over): the text is typed again
# once, over the first, saying so. A box that took keys stays open, and
# fails the test either way.
for try in 1 2; do
    [ "$try" = 1 ] || xdotool key ctrl+a
    xdotool type --delay 250 "$typed" # 4.25 s, a person's pace
    no_box_for 10 "Notepad in front"
    [ "$(notepad_text)" = "$typed" ] && break
    echo "typing $typed into Notepad left it saying '$(notepad_text)'" >>"$dir/typing.log"
done
[ "$(notepad_text)" = "$typed" ] || fail "Notepad's edit box says '$(notepad_text)', not '$typed'"
[ "$(received)" -ge $((sent_before + 3)) ] || fail "repeat mode sent $(received) packets in all while away (before: $sent_before)"
echo "Notepad in front: '$typed' typed into it stayed its own, no box opened, $(($(received) - sent_before)) packets sent"
attention_shown

# Back by a click on Stop: the first click stops, and nothing more is sent.
# The time is taken before the click, so the quiet time can only look
# shorter than it was.
back=$(now_ms)
button1
within 20 says 102 Start || fail "the click on Stop that brought the person back did not stop: $(caption 102)"
[ -z "$flash_shown" ] || within 30 asks_nothing || fail "Form1 still asks for attention once back: $(xprop -id "$form1" _NET_WM_STATE)"
stopped_at=$(received)
# The notice that waited shows a quiet time (2 s) after the person came
# back, not before.
within 60 one_box || fail "the notice that waited did not show once back"
shown_after=$(($(now_ms) - back))
[ "$shown_after" -ge 2000 ] || fail "the notice that waited showed ${shown_after} ms after coming back, within the quiet time"
[ "$(boxes | cut -f 9)" = p ] || fail "the box that showed: $(boxes)"
sleep 2
[ "$(received)" -eq "$stopped_at" ] || fail "sent after Stop: $(received) packets in all, $stopped_at at Stop"
echo "back by a click on Stop: stopped at the first click, nothing sent after; the notice that waited showed ${shown_after} ms later"
xdotool key Return
within 50 no_box || fail "the notice did not close"
kill "$listener" 2>/dev/null || true

# -- An X program in front (xev), its keys read from what it prints.
xev -name xevwindow -geometry 300x150+20+480 >"$dir/xev.out" 2>&1 &
pids="$pids $!"
within 100 sh -c 'xdotool search --onlyvisible --name "^xevwindow$" >/dev/null' || fail "xev showed no window"
xevwindow=$(xdotool search --onlyvisible --name '^xevwindow$' | head -n 1)
xdotool windowactivate --sync "$form1"
within 50 form_active || fail "Form1 was not activated: $(probe state)"
within 20 sh -c "[ \"\$(xdotool getwindowfocus)\" = $form1 ]" || fail "the X server's focus is not on Form1"
listen 100 60
button1
within 20 says 102 Stop || fail "Start did not start: $(caption 102)"
xdotool windowactivate --sync "$xevwindow"
sent_before=$(received)
xdotool type --delay 250 0102030405 # 2.5 s
no_box_for 10 "xev in front"
keys=$(awk '/^KeyPress/ { press = 1 } press && /keysym/ { sub(/.*keysym 0x[0-9a-f]*, /, ""); sub(/\).*/, ""); printf "%s", $0; press = 0 }' "$dir/xev.out")
[ "$keys" = 0102030405 ] || fail "xev had the keys '$keys', not 0102030405"
[ "$(received)" -ge $((sent_before + 2)) ] || fail "repeat mode sent $(received) packets in all while away (before: $sent_before)"
echo "xev in front: its keys stayed its own, no box opened, $(($(received) - sent_before)) packets sent"
attention_shown

# -- Back by a click in Edit1, a new address typed there at a person's pace
# while repeat mode runs: no box takes a key; the notice shows once the
# person has paused.
edit1
within 30 form_active || fail "the click in Edit1 did not bring Form1 back: $(probe state)"
new=0a:0b:0c:0d:0e:0f
for _ in 1 2; do
    xdotool key End shift+Home
    xdotool type --delay 250 "$new"
    typed_at=$(now_ms)
    no_box || fail "a box opened while the person typed in Edit1: $(boxes)"
    [ "$(caption 101)" = "$new" ] && break
    echo "typing $new into Edit1 left it saying '$(caption 101)'" >>"$dir/typing.log"
done
[ "$(caption 101)" = "$new" ] || fail "Edit1 says '$(caption 101)', not '$new'"
[ "$(caption 102)" = Stop ] || fail "Button1 says $(caption 102): repeat mode stopped"
within 60 one_box || fail "no notice once the person paused"
paused=$(($(now_ms) - typed_at))
[ "$(boxes | cut -f 9)" = p ] || fail "the box that showed: $(boxes)"
sleep 1.5
grep -q "$(packet_for 0a0b0c0d0e0f)" "$dir/wire" || fail "the new address was not sent: $(tail -n 3 "$dir/wire")"
echo "typing '$new' in Edit1 in repeat mode: no box took a key; the notice showed ${paused} ms after the last key"
xdotool key Return
within 50 no_box || fail "the notice did not close"
button1
within 20 says 102 Start || fail "Stop did not stop: $(caption 102)"
