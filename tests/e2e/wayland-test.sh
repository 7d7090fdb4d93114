#!/bin/sh
# SPDX-License-Identifier: MIT
# The real lanwake as a native Wayland client (Qt's wayland platform) on a
# headless compositor with no Xwayland, driven from the keyboard with the
# wire watched: the rows of the X tests (lanwake-e2e.sh, boxes-test.sh) that
# a Wayland client can keep. Its place and its boxes' places are the
# compositor's. Run it through sandbox/in-netns.sh and a compositor's
# harness (sandbox/with-sway.sh, with-gnome.sh, with-kwin.sh), which names
# the compositor in $LANWAKE_COMPOSITOR; tests/lib/$LANWAKE_COMPOSITOR.sh
# drives it.
# usage: wayland-test.sh LANWAKE WIRE_LISTEN
set -eu
lanwake=$1
wire_listen=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/qt-wayland.sh"
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wire.sh"
if [ -z "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ] || [ -z "${LANWAKE_COMPOSITOR:-}" ]; then
    echo "$(basename "$0"): run me through a compositor's harness (sandbox/with-sway.sh, with-gnome.sh, with-kwin.sh)" >&2
    exit 2
fi
. "$lib/$LANWAKE_COMPOSITOR.sh"
require_netns
require_tools python3 ip
require_driver_tools
require_qt_wayland_plugin
scratch_start
driver_start

# Starts lanwake, with the environment given (NAME=VALUE...); sets
# $lanwake_pid, and $window to its window Form1.
start_lanwake() {
    start lanwake env QT_QPA_PLATFORM=wayland "$@" "$lanwake"
    lanwake_pid=$pid
    wait_view Form1 20 "$lanwake_pid"
}

# Starts lanwake and sends from the keys with the LAN down: the error box
# is up ($box), and the LAN back.
start_with_error_box() {
    start_lanwake
    lan_down
    keys -k Tab -k Return
    wait_for_box
    lan_up
}

# The ids of lanwake's boxes (windows titled lanwake) on the screen.
boxes() { view_ids "$lanwake_pid" lanwake; }
has_box() { [ -n "$(boxes)" ]; }
no_box() { [ -z "$(boxes)" ]; }
# Waits for a box other than $1 (if given); sets $box to it.
other_box() { [ -n "$(boxes | grep -vx "${1:-none}")" ]; }
wait_for_box() {
    within 100 other_box "${1:-none}" || fail "no box appeared"
    box=$(boxes | grep -vx "${1:-none}" | head -n 1)
}
focused() { [ "$(view_field "$1" 3)" = 1 ]; }

# From single-send mode, the focus on Send: repeat mode at the period given,
# the focus on Start, then any keys given (choose_repeating PERIOD KEY...);
# and started, the focus on Stop (start_repeating PERIOD). (Tab order:
# Edit1, Button1, CheckBox1, Edit2.)
choose_repeating() {
    period=$1
    shift
    keys -k Tab -k space -k Tab -M ctrl -k a -m ctrl "$period" -M shift -k Tab -k Tab -m shift "$@"
}
start_repeating() { choose_repeating "$1" -k Return; }

sent_nothing() { ! wait "$listener"; }

stop() {
    kill "$lanwake_pid"
    wait "$lanwake_pid" 2>/dev/null || true
}

# -- A box minimised by the compositor, as its title bar's button would:
# the keyboard goes back to Form1, and no key meant for Form1 goes to the
# hidden box. The first Space or Return on Stop stops, and no box is left,
# shown or hidden; and once an error box is minimised, the first Return on
# Send sends. Space and Return take turns for $LANWAKE_MINIMISE_ROUNDS
# rounds (2 unless set), each judged on its own: whether the notice keeps
# the keys can turn on the order in which the compositor's events reach
# lanwake, which one round may not show.
hidden_boxes() {
    views | awk -v pid="$lanwake_pid" '$2 == pid && $NF == "lanwake" && NF == 11 { print $1 }'
}
minimised_box_row() {
    if why=$(driver_lacks minimise); then
        echo "SKIPPED: a box minimised by the compositor: $why"
        return
    fi
    start_lanwake
    keys -k Tab
    start_repeating 2000
    round=1
    rounds=${LANWAKE_MINIMISE_ROUNDS:-2}
    while [ "$round" -le "$rounds" ]; do
        key=space
        [ $((round % 2)) = 1 ] || key=Return
        wait_for_box
        within 20 focused "$box" || fail "round $round: the notice does not have the keyboard"
        minimise_view "$box"
        within 20 no_box || fail "round $round: the notice still shows once minimised: $(views)"
        within 20 focused "$window" ||
            fail "round $round: Form1 did not take the keyboard once the notice was minimised: $(views)"
        keys -k "$key"
        listen 1 3
        sent_nothing || fail "round $round: the first $key on Stop after the notice was minimised did not stop"
        [ -z "$(hidden_boxes)" ] || fail "round $round: a box is left after Stop, minimised or shown: $(views)"
        [ "$round" -eq "$rounds" ] || keys -k "$key" # Start again
        round=$((round + 1))
    done
    echo "with the notice minimised, Form1 had the keyboard, and the first Space or Return on Stop stopped, $rounds times of $rounds"
    stop
    start_with_error_box
    minimise_view "$box"
    within 20 no_box || fail "the error box still shows once minimised: $(views)"
    within 20 focused "$window" || fail "Form1 did not take the keyboard once the error box was minimised: $(views)"
    listen 1 3
    keys -k Return
    wait "$listener" || fail "the first Return on Send after the error box was minimised sent nothing"
    [ -z "$(hidden_boxes)" ] || fail "the minimised error box is still there: $(views)"
    echo "with the error box minimised, the first Return on Send sent"
    stop

    # A box minimised in the moment the compositor activates it, before
    # lanwake has read that it has the keyboard, as a box minimised while
    # lanwake is slow to read reaches lanwake: Qt's focus never leaves
    # Form1, and Qt never tells that the box had it. The first Space, Return
    # or click on Stop stops all the same, and no box is left.
    if why=$(driver_lacks minimise-on-activation); then
        echo "SKIPPED: a box minimised as it is activated: $why"
        return
    fi
    . "$lib/form1.sh"
    click_at() { click_view "$window" "$1" "$2"; }
    minimised_box() {
        [ -n "$(views | awk -v pid="$lanwake_pid" '$2 == pid && $NF == "lanwake" && $4 == 0 { print $1 }')" ]
    }
    start_lanwake
    minimise_on_activation "$lanwake_pid" lanwake
    keys -k Tab
    start_repeating 2000
    for press in space Return click; do
        within 100 minimised_box || fail "no notice was minimised as it was activated: $(views)"
        within 20 focused "$window" || fail "Form1 does not have the keyboard with the notice minimised: $(views)"
        if [ "$press" = click ]; then
            button1
        else
            keys -k "$press"
        fi
        listen 1 3
        sent_nothing || fail "the first $press on Stop, the notice minimised as it was activated, did not stop"
        [ -z "$(hidden_boxes)" ] || fail "a box is left after the $press on Stop, minimised or shown: $(views)"
        case $press in
        space | Return) keys -k "$press" ;; # Start again
        esac
    done
    echo "with the notice minimised as it was activated, the first Space, Return or click on Stop stopped"
    stop
}

# LANWAKE_WAYLAND_ROW=minimise runs the minimised boxes' rows alone, to try
# them many times over.
if [ "${LANWAKE_WAYLAND_ROW:-}" = minimise ]; then
    minimised_box_row
    exit 0
fi

# -- A native client: Tab then Return sends one packet, and shows nothing.
start_lanwake
[ "$(view_field "$window" 10)" = io.github.lanwake.Lanwake ] ||
    fail "Form1's app id is $(view_field "$window" 10), not the desktop entry's"
listen 2 3
keys -k Tab -k Return
wait "$listener" || true # times out: one datagram is all it may get
[ "$(cat "$dir/wire")" = "listening
$(packet_for 001eec0cd313)" ] || fail "Tab, Return put on the wire: $(cat "$dir/wire")"
no_box || fail "Send showed a box"
echo "a native Wayland window (app id io.github.lanwake.Lanwake): Tab, Return sent one packet and showed no box"

# -- Repeat mode from the keyboard: nothing at Start, a packet and the
# notice a period later. The notice floats above Form1 with the keyboard;
# Return closes it, and Space then presses Stop.
listen 1 10
choose_repeating 3000
# Timed from Return on Start, pressed within one run of wtype: after the
# clock is first read, and 60 ms or more before it is read again (wtype
# holds a key 30 ms and waits 30 ms after letting it go, tests/lib/sway.sh).
# The end is read once the listener has printed the packet and ended. So the
# press lies between the two readings, and a first packet a period after it
# comes 3000 ms or more after the first: all that is not the period is that
# run's start (wtype connecting, and its throwaway first key), printed.
before=$(date +%s%N)
keys -k Return
after=$(date +%s%N)
wait "$listener" || fail "repeat mode sent nothing; the windows: $(views)"
came=$(date +%s%N)
most_ms=$(((came - before) / 1000000))
least_ms=$(((came - after) / 1000000 + 60))
[ "$most_ms" -ge 3000 ] || fail "the first repeat packet came $most_ms ms after Return on Start, before one period"
wait_for_box
[ "$(view_field "$box" 5)" = 1 ] || fail "the notice is tiled beside Form1, not floating above it"
within 20 focused "$box" || fail "the notice does not have the keyboard"
keys -k Return
within 20 no_box || fail "Return did not close the notice"
within 50 focused "$window" || fail "Form1 did not take the focus back from the notice: $(views)"
keys -k space
listen 1 5
sent_nothing || fail "still sending after Space on Stop"
no_box || fail "a box is open after Stop"
echo "repeat mode by keys: the first packet $least_ms to $most_ms ms after Return on Start, the notice above Form1 with the keyboard; Return closed it, Space stopped"
stop

# -- Closing the window from the compositor ends lanwake at once, whatever
# box is open: status 0, and nothing more sent. The first run logs lanwake's
# Wayland requests: its box is Form1's child (xdg_toplevel.set_parent),
# which a compositor keeps above Form1, as it floats above it here.
for open in notice "error box"; do
    if [ "$open" = notice ]; then
        start_lanwake WAYLAND_DEBUG=1
    else
        start_lanwake
    fi
    keys -k Tab
    start_repeating 1000
    if [ "$open" = "error box" ]; then
        lan_down
        wait_for_box
        lan_up
    else
        wait_for_box
    fi
    if [ "$open" = notice ]; then
        # Form1's toplevel is the first the log names, the box's the one
        # titled lanwake. An object is interface@id in Debian 12's
        # libwayland's log, interface#id in Debian 13's.
        form1=$(sed -n 's/.*-> xdg_surface[@#][0-9]*\.get_toplevel(new id \(xdg_toplevel[@#][0-9]*\)).*/\1/p' "$dir/lanwake.log" | head -n 1)
        notice=$(sed -n 's/.*-> \(xdg_toplevel[@#][0-9]*\)\.set_title("lanwake").*/\1/p' "$dir/lanwake.log" | tail -n 1)
        grep -q -- "-> $notice\.set_parent($form1)" "$dir/lanwake.log" ||
            fail "the notice (${notice:-no toplevel}) is not Form1's (${form1:-no toplevel}) child"
        echo "the notice is Form1's child window"
    fi
    close_view "$window"
    listen 1 3
    within 10 sh -c "! kill -0 $lanwake_pid" || fail "lanwake still runs a second after Form1 was closed with the $open open"
    sent_nothing || fail "lanwake sent after Form1 was closed with the $open open"
    wait "$lanwake_pid" || fail "lanwake exited with status $? after Form1 was closed with the $open open"
    echo "Form1 closed by the compositor with the $open open: lanwake ended with status 0 and sent nothing more"
done

# -- At most one box: an error under the notice replaces it, and a send
# that works leaves the error box as it is.
start_lanwake
keys -k Tab
start_repeating 1000
wait_for_box
notice=$box
lan_down
wait_for_box "$notice"
error=$box
[ "$(boxes)" = "$error" ] || fail "boxes beside the error box: $(boxes)"
echo "an error under the notice replaced it with the error box"
lan_up
listen 1 3
wait "$listener" || fail "no send once the network was back"
sleep 1.2
[ "$(boxes)" = "$error" ] || fail "a send that worked changed the box: $(boxes), was $error"
echo "a send that worked left the error box as it was"

# -- Form1 taking the keyboard from the box closes the box, as a box that
# GNOME or Plasma minimises hands the keyboard on (Wayland does not tell a
# program its window was minimised): the key that comes next is Form1's,
# and Return or Space on Stop stops at the first press.
box=$error
for key in Return space; do
    [ "$key" = Return ] || wait_for_box
    # The key comes at once: 2 s after the box closed, the next notice shows.
    focus_view "$window"
    keys -k "$key"
    focused "$window" || fail "Form1 did not take the focus from the box"
    no_box || fail "the box stayed open once Form1 took the keyboard from it"
    listen 1 3
    sent_nothing || fail "the first $key on Stop, once Form1 took the keyboard from the box, did not stop"
    keys -k "$key" # Start again
done
wait_for_box
echo "with the keyboard moved to Form1, the box closed, and the first Return or Space on Stop stopped"

# -- A box closed by the compositor counts as closed: the next tick shows a
# new one, and once the error box is closed so, Form1 takes Stop.
close_view "$box"
within 20 no_box || fail "the notice closed by the compositor still shows"
wait_for_box
echo "a notice closed by the compositor counted as closed, and a later tick showed a new one"
lan_down
wait_for_box "$box"
lan_up
close_view "$box"
within 20 no_box || fail "the error box closed by the compositor still shows"
within 50 focused "$window" || fail "Form1 did not take the focus back from the error box: $(views)"
keys -k space
listen 1 4
sent_nothing || fail "Form1 did not take Stop once the compositor closed the error box"
echo "with the error box closed by the compositor, Form1 took Stop"
stop

# -- At the shortest period a person reaches Stop: OK, then Stop 250 ms later.
start_lanwake
keys -k Tab
start_repeating 999
wait_for_box
keys -k Return
within 50 no_box || fail "the refusal did not close"
keys -k Tab -k Tab -M ctrl -k a -m ctrl 1000 -M shift -k Tab -k Tab -m shift -k Return
for round in 1 2 3; do
    wait_for_box
    keys -k Return
    sleep 0.25
    keys -k Return
    listen 1 3
    sent_nothing || fail "round $round: still sending after OK and Stop 250 ms later"
    no_box || fail "round $round: a box is open after Stop"
    [ "$round" -eq 3 ] || keys -k Return # Start again
done
echo "at the shortest period (999 refused, 1000 taken) Stop 250 ms after OK stopped the sending, 3 times of 3"

# -- However late in a period the notice is closed, Stop 0.3 s later stops
# repeat mode at the first try: the notice closed by Return or Space, and
# Stop pressed with the same key. Times are from the notice showing.
while read -r period close key; do
    keys -k Tab -k Tab -M ctrl -k a -m ctrl "$period" -M shift -k Tab -k Tab -m shift -k Return
    wait_for_box
    sleep "$close"
    keys -k "$key"
    sleep 0.3
    keys -k "$key"
    listen 1 $((period / 1000 + 1))
    sent_nothing || fail "period $period ms, notice closed by $key after $close s: Stop 0.3 s later did not stop"
    no_box || fail "period $period ms, notice closed by $key after $close s: a box is open after Stop"
    echo "period $period ms, notice closed by $key after $close s: Stop 0.3 s later stopped"
done <<'TABLE'
1000 0.3 Return
1000 0.7 Return
1000 0.9 space
1000 1.5 Return
3000 2.9 space
TABLE
stop

# -- The same in single-send mode: with the error box's keyboard taken by
# Form1, the first Return on Send sends.
start_with_error_box
focus_view "$window"
listen 1 3
keys -k Return
no_box || fail "the error box stayed open once Form1 took the keyboard from it"
wait "$listener" || fail "the first Return on Send, once Form1 took the keyboard from the error box, sent nothing"
echo "with the keyboard moved to Form1, the error box closed, and the first Return on Send sent"
stop

# -- Another program in front when a box comes: no box opens, so none takes
# its keys (a window the compositor maps takes the keyboard). The other
# program is a second lanwake, which the compositor focuses as it maps, and
# whose Send puts the address typed into it on the wire. Form1 asks for
# attention instead, once (xdg_activation_v1.activate, logged), which sway
# turns into its urgent mark, and the keyboard stays the other program's.
# Back in lanwake, the mark goes, and the first Space on Stop is Stop's; the
# notice that waited shows once lanwake has been in front for the quiet
# time.
not_urgent() { ! urgent "$1"; }
start_lanwake WAYLAND_DEBUG=1
keys -k Tab
start_repeating 2000
form1=$window
start other env QT_QPA_PLATFORM=wayland "$lanwake"
other_pid=$pid
wait_view Form1 20 "$other_pid"
other=$window
window=$form1
within 20 focused "$other" || fail "the other program did not take the keyboard"
# Over Form1, as a program in front so often is (GNOME marks no window that
# is in full view).
place_over "$other" "$window"
# What Form1 asks from here on (Qt itself asks to activate a window that
# has the keyboard, with its input event's serial, now and then).
behind=$(wc -l <"$dir/lanwake.log")
listen 3 6
keys -M ctrl -k a -m ctrl 02:00:00:00:00
sleep 2.5 # a tick, whose notice is due
keys :01 -k Tab -k Return
wait "$listener" || true
grep -q "$(packet_for 020000000001)" "$dir/wire" ||
    fail "the other program's keys did not all reach it: $(cat "$dir/wire")"
no_box || fail "a box opened while another program was in front"
within 30 urgent "$window" || fail "Form1 was not marked as asking for attention"
focused "$other" || fail "the other program lost the keyboard"
# Two ticks or more have come while the notice waited.
asked=$(tail -n +$((behind + 1)) "$dir/lanwake.log" | grep -c -- '-> xdg_activation_v1[@#][0-9]*\.activate(' || true)
[ "$asked" = 1 ] || fail "Form1 asked for attention $asked times while the notice waited, not once"
# Where windows stack (not sway's tiles), Form1 stays under it.
under=
if command -v view_above >/dev/null; then
    view_above "$other" "$form1" || fail "Form1 was raised above the other program: $(views)"
    under=", Form1 stayed under it,"
fi
echo "with another program in front, its keys reached it, no box opened$under and Form1 asked once for attention"
focus_view "$window"
keys -k space # Stop, at once
focused "$window" || fail "Form1 did not take the focus back"
within 30 not_urgent "$window" || fail "Form1 was still marked as asking for attention once back in front"
listen 1 4
sent_nothing || fail "the first Space on Stop just after coming back did not stop"
wait_for_box
echo "back in lanwake, the first Space on Stop stopped; the notice that waited then showed"
stop

minimised_box_row

# -- The pointer: repeat mode started by clicks, the notice closed by a click
# on its OK (in the middle of its bottom edge, as in boxes-test.sh), and Stop
# clicked, at Form1's places of its controls (tests/lib/form1.sh).
if why=$(driver_lacks click); then
    echo "SKIPPED: clicks: $why"
else
    . "$lib/form1.sh"
    click_at() { click_view "$window" "$1" "$2"; }
    start_lanwake
    checkbox1
    edit2
    keys -M ctrl -k a -m ctrl 2000
    button1 # Start
    wait_for_box
    click_view "$box" $(($(view_field "$box" 8) / 2)) $(($(view_field "$box" 9) - 23))
    within 20 no_box || fail "a click on OK did not close the notice"
    button1 # Stop
    listen 1 4
    sent_nothing || fail "a click on Stop, after a click on OK, did not stop"
    echo "by the pointer: repeat mode started by clicks, a click on OK closed the notice, and a click on Stop stopped"
    stop
fi
