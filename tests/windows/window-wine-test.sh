#!/bin/sh
# SPDX-License-Identifier: MIT
# lanwake.exe under Wine on Xvfb, clicked with xdotool at screen coordinates
# as a user would, read back with winprobe, and what it sends caught on the
# Linux side of the veth with wire_listen. Run it through in-netns.sh and
# with-xvfb.sh; it makes its Wine prefix itself (wine.sh).
# usage: window-wine-test.sh LANWAKE.EXE WINPROBE.EXE WIRE_LISTEN
#
# The part that needs no network runs again in a namespace of its own with
# no interface up, with its own X server and Wine prefix (--no-network).
set -eu
no_network=
if [ "$1" = --no-network ]; then
    no_network=1
    shift
fi
lanwake_exe=$1
winprobe=$2
wire_listen=$3
with_xvfb=${LANWAKE_WITH_XVFB:-$(dirname "$0")/../../sandbox/with-xvfb.sh}
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/form1.sh"
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
. "$lib/winprobe.sh"
. "$lib/wire.sh"
require_netns
require_tools xdotool xwininfo xprop xmessage openbox
scratch_start

before_cleanup=stop_wine

# The program has ended (a zombie until waited for counts as ended).
ended() {
    state=$(sed -n "s/^State:[[:space:]]*\(.\).*/\1/p" "/proc/$lanwake/status" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ]
}
x_focus_on_form1() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
error_box_open() { [ "$(boxes | cut -f 3)" = icon ]; }

# Types TEXT over the whole text of control ID, which has the focus:
# type_over ID TEXT. Keys reach Wine's window through the X server, and
# once in a while one is lost there (seen once: Edit1 then held a text of
# another length), which is the harness's fault, not the window's: so what
# the control says is checked, and the text typed again, saying so. Once in
# a run at most: a key lost twice is more than the X server loses, and the
# test fails.
retypes=0
type_over() {
    while :; do
        xdotool key End shift+Home && xdotool type --delay 20 "$2"
        within 20 says "$1" "$2" && return 0
        [ "$retypes" -lt 1 ] ||
            fail "control $1 says $(caption "$1") after typing $2, and a text was typed again once already in this run"
        retypes=$((retypes + 1))
        echo "retry: typing $2 into control $1 left it saying $(caption "$1"); typed again (once in a run at most)"
    done
}

# Presses OK on the open box, as a user would.
close_box() {
    box=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$box" ] || return 1
    timeout 20 xdotool windowfocus --sync "$box" key Return
}

received() { grep -c '^255' "$dir/wire" || true; }

if [ -n "$no_network" ]; then
    # No interface is up here: every send fails. The program is started
    # under another name, so its title follows that name.
    wine_start
    probe_start
    start_openbox
    start_lanwake LanWake.Setup.exe
    button1
    within 150 one_box || fail "a failed send showed no error box"
    box=$(boxes)
    printf "%s\n" "$box" | cut -f 2 | grep -qx Lanwake || fail "error box caption: $box"
    printf "%s\n" "$box" | cut -f 3 | grep -qx icon || fail "the error box has no icon: $box"
    printf "%s\n" "$box" | cut -f 4 | grep -qx form-disabled || fail "the window takes input under the error box"
    printf "%s\n" "$box" | cut -f 9 | grep -q '^Socket Error # 10051\\r\\n' || fail "error box text: $(printf "%s" "$box" | cut -f 9)"
    printf "the error box, titled Lanwake, says: %s\n" "$(printf "%s\n" "$box" | cut -f 9)"
    close_box Lanwake
    within 100 no_box || fail "the error box did not close"
    # The program goes on: the next press fails the same way, and closing
    # the window while the box is open ends the program.
    button1
    within 150 one_box || fail "the second failed send showed no error box"
    probe close
    within 150 ended || fail "closing the window with a box open did not end the program"
    echo "the program went on after the error, and ended when its window closed under the box"
    # Windows Sockets that cannot be loaded: the window starts all the
    # same, as it loads them at its first send, and that send says no
    # socket can be had.
    all_dlls=$WINEDLLOVERRIDES
    export WINEDLLOVERRIDES="$all_dlls;ws2_32=d"
    start_lanwake lanwake.exe
    export WINEDLLOVERRIDES="$all_dlls"
    button1
    within 150 one_box || fail "a send without Windows Sockets showed no error box"
    box=$(boxes)
    printf "%s\n" "$box" | cut -f 9 | grep -qx 'Cannot allocate socket\.' ||
        fail "error box text without Windows Sockets: $(printf "%s" "$box" | cut -f 9)"
    echo "without Windows Sockets the window started, and Send said: Cannot allocate socket."
    probe close
    within 150 ended || fail "closing the window with a box open did not end the program"
    exit 0
fi

wine_start
probe_start
# A window manager, as every Windows desktop has one: it gives the focus
# back to Form1 when a box closes, which Wine leaves to it.
start_openbox

# The window as described: outer rectangle, client area, controls.
start_lanwake lanwake.exe
printf "%s\n" "$form" | cut -f 1-5 | grep -qx "form	470	289	374	119" || fail "Form1's outer rectangle: $form"
x_geometry=$(xwininfo -id "$window")
x_left=$(echo "$x_geometry" | sed -n 's/.*Absolute upper-left X: *//p')
x_top=$(echo "$x_geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
x_width=$(echo "$x_geometry" | sed -n 's/.*Width: *//p')
x_height=$(echo "$x_geometry" | sed -n 's/.*Height: *//p')
# With no window manager Wine's X window is the client area itself.
[ "$x_left $x_top $x_width $x_height" = "$(printf "%s\n" "$form" | cut -f 7-10 | tr '\t' ' ')" ] ||
    fail "X window at $x_left,$x_top ${x_width}x$x_height, client area: $form"
echo "Form1: outer 374x119 at 470,289; client area $(printf "%s\n" "$form" | cut -f 9-10 | tr '\t' x) on the X server"
cat >"$dir/controls.expected" <<'TABLE'
101	Edit	8	8	201	21	enabled	-	00-1e-ec-0c-d3-13
102	Button	224	8	89	65	enabled	-	Send
103	Button	8	48	89	25	enabled	unchecked	CheckBox1
104	Edit	120	48	89	21	disabled	-	3000
TABLE
probe controls | cut -f 1-6,9-11 >"$dir/controls"
diff "$dir/controls.expected" "$dir/controls" >&2 || fail "the controls differ (above: - expected, + got)"
echo "the four controls at their places, with their texts and states"

# Tab order: Edit1, Button1, CheckBox1; Edit2 is disabled and skipped.
[ "$(probe focus)" = 101 ] || fail "Edit1 does not have the focus at start: $(probe focus)"
order=
focused=101
for _ in 1 2 3; do
    xdotool key Tab
    previous=$focused
    for _ in $(seq 50); do
        focused=$(probe focus)
        [ "$focused" = "$previous" ] || break
        sleep 0.1
    done
    order="$order $focused"
done
[ "$order" = " 102 103 101" ] || fail "Tab went through:$order"

# What a screen reader reads through MSAA, from this second process: the
# edits by the names the Linux window gives them, the buttons by their
# texts, the values, and the descriptions of the check box and the period,
# in the Linux window's words. (The roles are Wine's own objects': Wine 8
# has none for buttons, which it calls "client".)
probe msaa >"$dir/msaa.all"
cut -f 1,3-5 "$dir/msaa.all" >"$dir/msaa"
cat >"$dir/msaa.expected" <<'TABLE'
101	MAC address	00-1e-ec-0c-d3-13	-
102	Send	-	-
103	CheckBox1	-	Repeat mode: send the packet again at every period until stopped
104	Repeat period in milliseconds	3000	Time between packets in repeat mode, from 1000 to 86400000 milliseconds (one second to one day)
TABLE
diff "$dir/msaa.expected" "$dir/msaa" >&2 || fail "what MSAA reads differs (above: - expected, + got)"
echo "MSAA reads (id, role, name, value, description):"
cat "$dir/msaa.all"

# The described controls' objects each keep COM's rules of one object, seen
# from this second process (winprobe's printIdentity): every interface leads
# back to the object, its window is the control, a late-bound read of the
# description is the description, the service of the accessible object is
# the object, and so is any other service that is answered, and a copy of
# its enumerator has the description too. Wine 8's objects make no copy of
# their enumerator: there the copy is checked where Wine makes one.
probe identity >"$dir/identity"
grep -v "	clone	" "$dir/identity" >"$dir/identity.rules" || true
cat >"$dir/identity.expected" <<'TABLE'
103	iunknown.IDispatch	ok
103	iunknown.IEnumVARIANT	ok
103	iunknown.IOleWindow	ok
103	iunknown.IServiceProvider	ok
103	window	ok
103	invoke	ok
103	service.accessible	ok
103	service.other	ok
104	iunknown.IDispatch	ok
104	iunknown.IEnumVARIANT	ok
104	iunknown.IOleWindow	ok
104	iunknown.IServiceProvider	ok
104	window	ok
104	invoke	ok
104	service.accessible	ok
104	service.other	ok
TABLE
diff "$dir/identity.expected" "$dir/identity.rules" >&2 || fail "COM's rules of one object broken (above: - expected, + got)"
clones=$(awk -F '	' '$2 == "clone" { print $1 ": " $3 }' "$dir/identity" | paste -sd ' ' -)
[ "$clones" = "103: ok 104: ok" ] || [ "$clones" = "103: none 104: none" ] ||
    fail "copies of the described objects' enumerators: $clones"
echo "the described controls' objects keep COM's rules of one object (copies of their enumerators: $clones)"

# -- Return, keypad Enter and Space on Button1 press it once, however the
# focus came to it. Single-send mode: each press is one packet.
focused() { [ "$(probe focus)" = "$1" ]; }
sent() { [ "$(received)" -eq "$1" ]; }
not_active() { ! form_active; }
unchecked() { ! checked "$1"; }
moved_from() { ! focused "$1"; }
# Tab, once or more, until Button1 has the focus.
tab_to_button1() {
    for _ in 1 2 3; do
        previous=$(probe focus)
        xdotool key Tab
        within 20 moved_from "$previous" || return 1
        focused 102 && return 0
    done
    return 1
}
# Another program's window, to leave Form1 for and come back from.
xmessage -name other 'another window' >"$dir/xmessage.log" 2>&1 &
pids="$pids $!"
within 100 sh -c 'xdotool search --onlyvisible --name "^other$" >/dev/null' || fail "xmessage showed no window"
other=$(xdotool search --onlyvisible --name '^other$' | head -n 1)
xdotool windowactivate --sync "$window" 2>>"$dir/xdotool.log"
listen 100 300
count=0
table=
for how in tab click-edit1-tab click activated-again; do
    row="$how:"
    for key in Return KP_Enter space; do
        case $how in
        tab) tab_to_button1 || fail "Tab did not reach Button1: $(probe focus)" ;;
        click-edit1-tab)
            edit1
            within 50 focused 101 || fail "the click in Edit1 gave it no focus: $(probe focus)"
            xdotool key Tab
            ;;
        click)
            # The click presses Send itself: that packet first.
            button1
            count=$((count + 1))
            within 50 sent $count || fail "the click on Send sent $(received) packets in all, not $count"
            ;;
        activated-again)
            tab_to_button1 || fail "Tab did not reach Button1: $(probe focus)"
            xdotool windowactivate --sync "$other" 2>>"$dir/xdotool.log"
            within 50 not_active || fail "Form1 stayed active: $(probe state)"
            xdotool windowactivate --sync "$window" 2>>"$dir/xdotool.log"
            within 50 form_active || fail "Form1 was not activated again: $(probe state)"
            ;;
        esac
        within 50 focused 102 || fail "$how: the focus is on $(probe focus), not Button1"
        xdotool key "$key"
        count=$((count + 1))
        within 50 sent $count || fail "$how, then $key: $(received) packets in all, not $count"
        sleep 0.3
        sent $count || fail "$how, then $key: more than one packet"
        row="$row  $key 1"
    done
    table="$table$row
"
done
# Return and keypad Enter on Edit1 and on the check box press nothing, and
# leave the check box as it was.
edit1
within 50 focused 101 || fail "the click in Edit1 gave it no focus: $(probe focus)"
for id in 101 103; do
    while ! focused $id; do
        previous=$(probe focus)
        xdotool key Tab
        within 20 moved_from "$previous" || fail "Tab did not move from $previous"
    done
    xdotool key Return KP_Enter
    sleep 1
    sent $count || fail "Return on control $id sent a packet"
    unchecked 103 || fail "Return on control $id ticked the check box"
done
echo "Return and keypad Enter on Edit1 and on the check box pressed nothing"
kill "$listener" 2>/dev/null || true
wait "$listener" 2>/dev/null || true
no_box || fail "a key on Send showed a box: $(boxes)"

# Repeat mode: a notice closed by Return gives the focus back to Stop, where
# the next Return, keypad Enter or Space stops the sending. Every 3 s: a
# shorter period let the next tick's notice open before the key, on a busy
# machine under the 32-bit Wine (qemu-i386), and take the key itself.
checkbox1
within 50 checked 103 || fail "the check box did not take the click"
edit2
type_over 104 3000
row="after-notice:"
for key in Return KP_Enter space; do
    button1
    within 20 says 102 Stop || fail "Start did not start: $(caption 102)"
    within 100 one_box || fail "no notice after the first tick"
    close_box lanwake || fail "no box to close"
    within 50 no_box || fail "the notice did not close"
    within 50 focused 102 || fail "after the notice closed the focus is on $(probe focus), not Stop ($(probe state))"
    # The key goes where the X server's focus is: back on Form1 once the
    # window manager gives it back, which on a busy machine can come after
    # Wine's own focus is on Stop.
    within 50 x_focus_on_form1 || fail "after the notice closed the X server's focus is on $(xdotool getwindowfocus), not Form1 ($window)"
    xdotool key "$key"
    within 20 says 102 Start || fail "$key on Stop after the notice closed did not stop: $(caption 102) (boxes: $(boxes))"
    row="$row  $key 1"
done
no_box || fail "a box is open after Stop: $(boxes)"
table="$table$row"
checkbox1
within 50 unchecked 103 || fail "the check box did not clear"
echo "one press for each key on Button1, however the focus reached it (presses per key):"
printf '%s\n' "$table"

# Single send: one datagram, for the address typed, and no box.
edit1
type_over 101 '01:02:03:04:05:0a'
listen 1 30
button1
wait "$listener" || fail "Send put nothing on the wire"
[ "$(sed -n 2p "$dir/wire")" = "$(packet_for 01020304050a)" ] ||
    fail "on the wire: $(cat "$dir/wire"); Edit1 says $(caption 101)"
no_box || fail "Send showed a box: $(boxes)"
echo "Send put one magic packet for 01:02:03:04:05:0a on the wire and showed nothing"

# Repeat mode: Start sends nothing for a period; then every tick sends, with
# one notice "p", which stays the only box while ticks go on under it.
checkbox1
within 50 checked 103 ||
    fail "the check box did not take the click"
[ "$(caption 102)" = Start ] || fail "Button1 says $(caption 102) in repeat mode"
[ "$(control 104 | cut -f 9)" = enabled ] || fail "Edit2 stayed disabled in repeat mode"
edit2
type_over 104 2000
listen 3 60
started=$(date +%s%N) # before the click, so the period can only look longer
button1
within 100 sh -c "grep -q '^255' '$dir/wire'" || fail "repeat mode sent nothing"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -ge 2000 ] || fail "the first packet came ${elapsed_ms} ms after Start, before one period"
[ "$(caption 102)" = Stop ] || fail "Button1 says $(caption 102) while running"
within 100 one_box || fail "no notice after the first tick"
box=$(boxes)
[ "$(printf "%s\n" "$box" | cut -f 2-4,9)" = "lanwake	noicon	form-disabled	p" ] || fail "the notice: $box"
# Centred on the 1280x800 screen, give or take a pixel of rounding.
centre_x=$(($(printf "%s\n" "$box" | cut -f 5) + $(printf "%s\n" "$box" | cut -f 7) / 2))
centre_y=$(($(printf "%s\n" "$box" | cut -f 6) + $(printf "%s\n" "$box" | cut -f 8) / 2))
[ $((centre_x - 640)) -ge -1 ] && [ $((centre_x - 640)) -le 1 ] && [ $((centre_y - 400)) -ge -1 ] &&
    [ $((centre_y - 400)) -le 1 ] || fail "the notice is centred at $centre_x,$centre_y: $box"
wait "$listener" || fail "the ticks under the notice sent only: $(cat "$dir/wire")"
[ "$(boxes | wc -l)" -eq 1 ] || fail "ticks under the notice opened more boxes: $(boxes)"
[ "$(grep -c "$(packet_for 01020304050a)" "$dir/wire")" -eq 3 ] || fail "repeat mode sent: $(cat "$dir/wire")"
echo "repeat mode sent after ${elapsed_ms} ms, then every period, under one notice \"p\" titled lanwake"

# A tick that fails while the notice is open: the error box takes its place,
# and the timer runs on; a tick that succeeds leaves the error box open.
lan_down
listen 1 30
within 100 error_box_open ||
    fail "a failed tick did not replace the notice with the error box: $(boxes)"
one_box || fail "more than one box: $(boxes)"
lan_up
wait "$listener" || fail "the timer stopped after the error"
one_box || fail "after a good tick: $(boxes)"
[ "$(boxes | cut -f 3)" = icon ] || fail "a good tick replaced the error box: $(boxes)"
[ "$(caption 102)" = Stop ] || fail "the error changed the mode: Button1 says $(caption 102)"
echo "a failed tick replaced the notice with the error box; the next tick sent, and left it open"

# Stop within reach: the box closed late in a period, about when the next
# tick comes, and Stop pressed 0.3 s later stops at the first try. A tick
# that comes in between sends and opens no box to take the click.
listen 1 10
wait "$listener" || fail "the timer stopped under the error box"
sleep 1.6
close_box lanwake || fail "no box to close"
sleep 0.3
button1
within 20 says 102 Start || fail "Stop 0.3 s after closing the box late in a period did not stop: $(caption 102)"
no_box || fail "a box is open after Stop: $(boxes)"
listen 1 5
if wait "$listener"; then
    fail "still sending after Stop: $(cat "$dir/wire")"
fi
echo "the box closed late in a period, Stop 0.3 s later stopped the sending at the first try"

# Closing the window ends the program.
probe close
within 150 ended || fail "closing the window did not end the program"
echo "closing the window ended the program"
probe_stop
wine_stop

# The same window where no network is: the error box, and the program goes on.
unshare -n "$with_xvfb" "$0" --no-network "$lanwake_exe" "$winprobe" "$wire_listen"
