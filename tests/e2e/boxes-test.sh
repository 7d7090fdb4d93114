#!/bin/sh
# SPDX-License-Identifier: MIT
# Repeat mode as a person lives with it, under a real window manager in Xvfb
# (openbox; or, as LANWAKE_X11_WM says, Plasma's kwin_x11 or GNOME's mutter:
# start_wm in tests/lib/wait.sh), with the real binary and the wire watched:
# closing the window ends lanwake whatever box is open, a minimised notice or
# a box destroyed by another program leaves the window free, the keyboard
# stays the box's wherever the focus goes, an error under the notice replaces
# it, no box takes the keys of another program in front (nor of the person
# typing in lanwake) and the desktop is asked for attention instead, and
# Stop is within reach however late in a period the notice is closed. Run it through
# sandbox/in-netns.sh and sandbox/with-xvfb.sh:
# usage: boxes-test.sh LANWAKE WIRE_LISTEN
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
require_tools xdotool wmctrl xprop xwininfo xev ip
scratch_start

start_wm

# mutter 48 (Debian 13) drops the clicks that reach a window in its first
# moments on the screen, though it is mapped, framed and focused by then;
# nothing that a client can read tells when that ends, so under mutter a
# new window gets a second first.
# shellcheck disable=SC2154 # $wm is start_wm's
settle() { [ "$wm" != mutter ] || sleep 1; }

# Starts lanwake; sets $lanwake_pid, and $window to its window Form1.
start_lanwake() {
    start lanwake "$lanwake"
    lanwake_pid=$pid
    wait_window Form1 20 "$lanwake_pid"
    settle
}

# The ids of lanwake's boxes (windows named lanwake) that are on the screen.
boxes() { xdotool search --onlyvisible --all --pid "$lanwake_pid" --name '^lanwake$' 2>/dev/null || true; }
one_box() { [ "$(boxes | wc -l)" -eq 1 ]; }
no_box() { [ -z "$(boxes)" ]; }
# Waits for a box other than $1 (if given); sets $box to it.
wait_for_box() {
    within 100 sh -c "[ \"\$(xdotool search --onlyvisible --all --pid $lanwake_pid --name '^lanwake\$' | grep -vx '${1:-none}' | head -n 1)\" ]" ||
        fail "no box appeared"
    box=$(boxes | grep -vx "${1:-none}" | head -n 1)
}

# Controls, clicked at their places in the window's client area (form1.sh).
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
type_into() { xdotool key --clearmodifiers ctrl+a; xdotool type --delay 5 "$1"; }
# OK on the box $box, as a person presses it: its window has the focus.
ok() { xdotool windowactivate --sync "$box" key Return; }
# A click on the box's OK, which sits in the middle of its bottom edge.
click_ok() {
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 23)) click 1
}

start_repeating() {
    checkbox1
    edit2
    type_into "$1"
    button1
}

sent_nothing() { ! wait "$listener"; }

stop() {
    kill "$lanwake_pid"
    wait "$lanwake_pid" 2>/dev/null || true
}

# Whether lanwake has exited within $1 tenths of a second.
exits_within() { within "$1" sh -c "! kill -0 $lanwake_pid"; }

# -- Closing the window ends lanwake, whatever box is open, however it is closed.
close_test() { # what is open, how it is closed, the command that closes it
    open=$1
    how=$2
    start_lanwake
    start_repeating 1000
    if [ "$open" = "error box" ]; then
        lan_down
        wait_for_box
        lan_up
    else
        wait_for_box
    fi
    eval "$3"
    listen 1 3
    exits_within 10 || fail "lanwake still runs a second after $how with the $open open"
    sent_nothing || fail "lanwake sent after $how with the $open open"
    wait "$lanwake_pid" || fail "lanwake exited with status $? after $how with the $open open"
    echo "$how with the $open open: lanwake ended and sent nothing more"
}
# shellcheck disable=SC2016 # expanded once the window is up
close_test notice "wmctrl -c" 'wmctrl -i -c "$window"'
# KWin takes its shortcuts through Plasma's kglobalaccel, which is not there.
if [ "$wm" != kwin ]; then
    # shellcheck disable=SC2016
    close_test "error box" "Alt+F4" 'xdotool windowactivate --sync "$window" key alt+F4'
fi
# shellcheck disable=SC2016
close_test notice "xdotool windowclose" 'xdotool windowclose "$window"'

# -- The box belongs to the window, yet is centred on the screen.
start_lanwake
start_repeating 1000
wait_for_box
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ "$((transient))" -eq "$window" ] || fail "the notice is transient for ${transient:-nothing}, not for Form1 ($window)"
extents=$(xprop -id "$box" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
info=$(xwininfo -id "$box")
set -- $extents
x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
w=$(echo "$info" | sed -n 's/.*Width: *//p')
h=$(echo "$info" | sed -n 's/.*Height: *//p')
centre_x=$((x - $1 + (w + $1 + $2) / 2))
centre_y=$((y - $3 + (h + $3 + $4) / 2))
dx=$((centre_x - 640)) dy=$((centre_y - 400))
# Before its first show the box's frame is not known yet and is taken to be
# like Form1's, whose bottom edge openbox draws thicker.
[ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "the notice's centre is at $centre_x,$centre_y, not 640,400"
echo "the notice is transient for Form1 and centred on the screen"

# -- A minimised notice leaves the window free: it closes as OK would close it.
# A long period, so that no tick comes while this is checked. mutter
# minimises no transient dialog: there the row has nothing to try.
stop
if [ "$wm" = mutter ]; then
    echo "under mutter a box cannot be minimised (mutter refuses it for a transient dialog): row not tried"
else
start_lanwake
start_repeating 5000
wait_for_box
xdotool windowminimize --sync "$box"
within 20 no_box || fail "the minimised notice still shows"
# Closed once lanwake has withdrawn it, a moment after it was minimised
# (the window manager's WM_STATE no longer says iconic).
within 20 sh -c "! xprop -id $box WM_STATE | grep -q Iconic" || fail "the minimised notice did not close"
# openbox minimises a window's boxes with it, and the window with its boxes.
if xprop -id "$window" WM_STATE | grep -q Iconic; then
    echo "minimising the notice minimised Form1 with it"
    # As a click on its task bar entry would: restored, raised, given the focus.
    xdotool windowactivate --sync "$window"
    within 50 sh -c "xwininfo -id $window | grep -q IsViewable" || fail "Form1 did not come back"
    # openbox may still be busy restoring it, and a click then goes nowhere.
    sleep 0.5
fi
no_box || fail "the notice came back with Form1"
button1 # Stop
listen 1 6
sent_nothing || fail "Form1 did not take the click on Stop once the notice was minimised"
echo "with the notice minimised, the window took the click on Stop"
stop
fi

# -- An error under the notice replaces it.
start_lanwake
start_repeating 1000
wait_for_box
notice=$box
lan_down
wait_for_box "$notice"
error=$box
one_box || fail "more than one box: $(boxes)"
xwininfo -id "$notice" | grep -q IsUnMapped || fail "the notice still shows beside the error box"
echo "an error under the notice replaced it with the error box"
lan_up
listen 1 3 # a send that works leaves the error box as it is
wait "$listener" || fail "no send once the network was back"
sleep 1.2
[ "$(boxes)" = "$error" ] || fail "a send that worked changed the box: $(boxes), was $error"
box=$error
ok
within 50 no_box || fail "the error box did not close"
stop

# -- A box destroyed by another program counts as closed: the window takes
# input again, and the next tick shows a notice again.
start_lanwake
start_repeating 3000
wait_for_box
xdotool windowclose "$box"
within 20 no_box || fail "the destroyed notice still counts as open"
wait_for_box
echo "a destroyed notice counted as closed, and the next tick showed a new one"
lan_down
wait_for_box "$box"
lan_up
xdotool windowclose "$box"
within 20 no_box || fail "the destroyed error box still counts as open"
button1 # Stop
listen 1 4
sent_nothing || fail "Form1 did not take the click on Stop once the error box was destroyed"
echo "with the error box destroyed, the window took the click on Stop"
stop

# -- A click that comes right behind the box's destruction is the window's
# too, though lanwake reads both at once: it is held (SIGSTOP) while the
# notice is destroyed and Stop clicked, as a busy or slow lanwake would be.
# Under openbox alone, which leaves the focus to the program. Under
# kwin_x11 the row is an expected skip: KWin, not held, hands the focus to
# Form1 as the notice goes (it sets it and sends WM_TAKE_FOCUS, which the
# held lanwake reads only with the click), and its reaction races the
# click, which it holds back with its grab on a window it has not yet made
# active and then lets through. The click was lost once in nine runs of
# the whole test, and again once in 60 runs of this row alone since the
# boxes became one rule (KWin 5.27, four Xvfb sessions side by side; none
# in 15 under openbox beside them): what lanwake read then is not known, so
# the row would fail there now and then for a cause not shown to be
# lanwake's. Under mutter the row has not been tried, and is left out too.
if [ "$wm" = openbox ]; then
    start_lanwake
    start_repeating 3000
    wait_for_box
    kill -STOP "$lanwake_pid"
    xdotool windowclose "$box"
    button1 # Stop
    sleep 0.3
    kill -CONT "$lanwake_pid"
    listen 1 4
    sent_nothing || fail "Form1 did not take the click on Stop that came right behind the notice's destruction"
    within 20 no_box || fail "the destroyed notice still shows"
    echo "a click on Stop right behind the notice's destruction was Stop's"
    stop
else
    echo "skipped under $wm: a click right behind the held lanwake's notice's destruction (see the row's comment)"
fi

# -- The keyboard stays the open box's however the focus moved to Form1 under
# it: Return, Space and Escape close the box and reach nothing in Form1,
# whose Stop has the focus there. Each new notice shows that repeat mode
# still runs.
start_lanwake
start_repeating 3000
for move in "activate Return" "wheel space" "activate Escape"; do
    set -- $move
    wait_for_box
    if [ "$1" = activate ]; then
        xdotool windowactivate "$window" # as the task bar or Alt+Tab does
    else
        xdotool mousemove --window "$window" 164 58 click 4 # a wheel notch over Edit2
    fi
    sleep 0.3
    xdotool key "$2"
    within 20 no_box || fail "$2 after the focus moved to Form1 ($1) did not close the notice"
done
wait_for_box
echo "with the focus moved to Form1 (activated, wheel over Edit2), Return, Space and Escape closed the notice"
stop

# -- Another program in front when a box comes: no box takes its keys. The
# notice waits unseen, Form1 asks for attention (the urgency hint), and the
# keys go on reaching the other program: here a second lanwake, whose Send
# puts the address typed into it on the wire. Back in lanwake, the click on
# Stop is Stop's; the waiting notice shows once lanwake has been in front
# for the quiet time.
start_lanwake
start_repeating 2000
form1=$window
start other "$lanwake"
other_pid=$pid
wait_window Form1 20 "$other_pid"
settle
other=$window
window=$form1
listen 3 6
xdotool mousemove --window "$other" 108 18 click 1
type_into 02:00:00:00:00
sleep 2.5 # a tick, whose notice is due
xdotool type --delay 5 :01
xdotool key Tab Return
wait "$listener" || true
grep -q "$(packet_for 020000000001)" "$dir/wire" ||
    fail "the other program's keys did not all reach it: $(cat "$dir/wire")"
no_box || fail "a box opened while another program was in front"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION ||
    fail "Form1 did not ask for attention: $(xprop -id "$window" _NET_WM_STATE)"
echo "with another program in front, its keys reached it, no box opened, and Form1 asked for attention"
xdotool windowactivate --sync "$window"
sleep 0.3
button1 # Stop, at once
listen 1 4
sent_nothing || fail "the click on Stop just after coming back did not stop"
wait_for_box
echo "back in lanwake, the first click on Stop stopped; the notice that waited then showed"
stop

# -- An X program in front (xev), the pointer on it and nothing else reaching
# lanwake: the request for attention reaches the window manager when the
# waiting notice makes it, not with some later event of lanwake's. xev
# covers a corner of Form1, clear of its controls: mutter marks no window
# that is in full view.
start other xev -geometry 300x200+780+390 -name other
other_pid=$pid
start_lanwake
start_repeating 1000
within 50 sh -c "xdotool search --onlyvisible --pid $other_pid --name '^other\$' >/dev/null" ||
    fail "xev's window did not show"
other=$(xdotool search --onlyvisible --pid "$other_pid" --name '^other$' | head -n 1)
xdotool mousemove --window "$other" 150 100 click 1 # as a person comes to it
asks_attention() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
within 40 asks_attention ||
    fail "with xev in front and the pointer on it, Form1 did not ask for attention: $(xprop -id "$window" _NET_WM_STATE)"
no_box || fail "a box opened while xev was in front"
echo "with xev in front and the pointer on it, Form1 asked for attention and no box opened"
stop

# -- A tick that falls due just as another program takes the keyboard opens
# no box over it. xdotool gives xev the keyboard (XSetInputFocus, no window
# manager in between) 0.84 or 0.80 s after Start, sleeping in its own
# process: its start-up is in that time, and here the keyboard moved 40 to
# 80 ms before the first tick. Qt learns of it only later, and a box opened.
for after in 0.84 0.80; do
    start_lanwake
    start_repeating 1000
    xdotool sleep "$after" windowfocus "$other"
    sleep 1.5
    no_box || fail "the tick just after xev took the keyboard (${after} s after Start) opened a box over it"
    echo "a tick just after xev took the keyboard (${after} s after Start) opened no box"
    stop
done

# -- A person typing a new address in lanwake keeps every key: the notice
# that waited while xev was in front, and those that fall due meanwhile,
# wait until they have paused; the sends go on. The person comes back with a
# click in the address box.
start_lanwake
start_repeating 1000
xdotool mousemove --window "$other" 150 100 click 1
sleep 1.5 # the first notice falls due, and waits
no_box || fail "a box opened while xev was in front"
edit1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 400 02:00:00:00:00:07 # 200 ms a key (the delay is split between press and release): 3.4 s
no_box || fail "a box opened while the person typed in lanwake"
listen 1 2
wait "$listener" || true
grep -q "$(packet_for 020000000007)" "$dir/wire" ||
    fail "a box took keys typed into the address box: $(cat "$dir/wire")"
wait_for_box
echo "back by a click in the address box, typing a new address at a person's pace kept every key; the notice showed once the typing stopped"
stop
kill "$other_pid"

# -- At the shortest period a person reaches Stop: OK, then Stop 250 ms later.
start_lanwake
checkbox1
edit2
type_into 999
button1
wait_for_box
ok
within 50 no_box || fail "the refusal did not close"
edit2
type_into 1000
button1
for round in 1 2 3; do
    wait_for_box
    ok
    sleep 0.25
    button1
    listen 1 3
    sent_nothing || fail "round $round: still sending after OK and Stop 250 ms later"
    no_box || fail "round $round: a box is open after Stop"
    [ "$round" -eq 3 ] || button1 # Start again
done
echo "at the shortest period (999 refused, 1000 taken) Stop 250 ms after OK stopped the sending, 3 times of 3"

# -- However late in a period the notice is closed, Stop 0.3 s later stops
# repeat mode at the first try: a tick that comes between opens no notice to
# take the click. The notice is closed by a click on OK, and Stop clicked;
# or by Return or Space, and Stop pressed with the same key (it has the
# focus again once the box is gone). Times are from the notice showing; the
# last cases close it just before the next tick.
while read -r period close how; do
    edit2
    type_into "$period"
    button1 # Start
    wait_for_box
    sleep "$close"
    if [ "$how" = click ]; then
        click_ok
        sleep 0.3
        button1
    else
        xdotool key "$how"
        sleep 0.3
        xdotool key "$how"
    fi
    listen 1 $((period / 1000 + 1))
    sent_nothing || fail "period $period ms, notice closed by $how after $close s: Stop 0.3 s later did not stop"
    no_box || fail "period $period ms, notice closed by $how after $close s: a box is open after Stop"
    echo "period $period ms, notice closed by $how after $close s: Stop 0.3 s later stopped"
done <<'TABLE'
1000 0.3 click
1000 0.7 Return
1000 0.9 space
1000 1.5 click
3000 2.9 click
TABLE
