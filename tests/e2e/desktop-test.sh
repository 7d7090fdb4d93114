#!/bin/sh
# SPDX-License-Identifier: MIT
# Repeat mode as a person lives with it, on a real desktop, with the real
# binary and the wire watched: under an X11 window manager in Xvfb
# (openbox; or, as LANWAKE_X11_WM says, Plasma's kwin_x11 or GNOME's mutter
# --x11), or as a native Wayland client of a headless compositor (sway,
# GNOME's gnome-shell, Plasma's KWin). The desktop's driver moves the
# windows, the keys and the pointer: tests/lib/x11.sh, or
# tests/lib/$LANWAKE_COMPOSITOR.sh. Every row runs wherever the driver can
# do what it asks (driver_can); elsewhere it prints why it was skipped.
#
# The rows: a send from the keys, and repeat mode's first tick; closing
# the window ends lanwake whatever box is open; the box belongs to Form1;
# a minimised box leaves the window free; an error under the notice
# replaces it; the keyboard moved to Form1 under a box; a box closed or
# destroyed by another program counts as closed; no box takes the keys of
# another program in front, nor of the person typing in lanwake, and the
# desktop is asked for attention instead; and Stop is within reach at the
# shortest period and however late in a period the notice is closed.
#
# Run it through sandbox/in-netns.sh and sandbox/with-xvfb.sh, or a
# compositor's harness (sandbox/with-sway.sh, with-gnome.sh, with-kwin.sh),
# which names the compositor in $LANWAKE_COMPOSITOR. LANWAKE_ROW=NAME runs
# the row NAME alone (one of the names at the end), to try it many times
# over.
# usage: desktop-test.sh LANWAKE WIRE_LISTEN
set -eu
lanwake=$1
wire_listen=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wire.sh"
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ] && [ -n "${LANWAKE_COMPOSITOR:-}" ]; then
    # shellcheck source=tests/lib/sway.sh # or gnome.sh, kwin.sh: the same functions
    . "$lib/$LANWAKE_COMPOSITOR.sh"
elif [ -n "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    . "$lib/x11.sh"
else
    echo "$(basename "$0"): run me through sandbox/with-xvfb.sh or a compositor's harness (sandbox/with-sway.sh, with-gnome.sh, with-kwin.sh)" >&2
    exit 2
fi
. "$lib/desktop.sh"
. "$lib/form1.sh"
require_netns
require_tools ip
require_driver_tools
scratch_start
driver_start

# Form1's controls, clicked where a person clicks them (form1.sh).
click_at() { click_view "$window" "$1" "$2"; }
# A click on the box's OK, which sits in the middle of its bottom edge.
click_ok() {
    click_view "$box" $(($(view_field "$box" 8) / 2)) $(($(view_field "$box" 9) - 23))
}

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
# From repeat mode stopped, the focus on Start: started again at another
# period.
restart_repeating() {
    keys -k Tab -k Tab -M ctrl -k a -m ctrl "$1" -M shift -k Tab -k Tab -m shift -k Return
}

# Button1 (Send, Start or Stop), which has the focus, pressed: clicked
# (press_button1 click), or by a key (press_button1 KEY). And Stop pressed
# as a person would: clicked where the desktop has a pointer, else by the
# key given (press_stop KEY).
press_button1() {
    if [ "$1" = click ]; then
        button1
    else
        keys -k "$1"
    fi
}
press_stop() {
    stop_press=$1
    ! driver_can click || stop_press=click
    press_button1 "$stop_press"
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

# -- Tab then Return sends one packet, and shows nothing. Where windows
# have an app id (Wayland), Form1's is its desktop entry's.
row_send() {
    start_lanwake
    if driver_can app-id; then
        [ "$(view_field "$window" 10)" = io.github.lanwake.Lanwake ] ||
            fail "Form1's app id is $(view_field "$window" 10), not the desktop entry's"
        echo "Form1's app id is its desktop entry's, io.github.lanwake.Lanwake"
    else
        skip_row "Form1's app id"
    fi
    listen 2 3
    keys -k Tab -k Return
    wait "$listener" || true # times out: one datagram is all it may get
    [ "$(cat "$dir/wire")" = "listening
$(packet_for 001eec0cd313)" ] || fail "Tab, Return put on the wire: $(cat "$dir/wire")"
    no_box || fail "Send showed a box"
    echo "Tab, Return sent one packet and showed no box"
    stop
}

# -- Repeat mode from the keyboard: nothing at Start, a packet and the
# notice a period later. The notice floats above Form1 with the keyboard;
# Return closes it, and Space then presses Stop.
row_repeat() {
    start_lanwake
    keys -k Tab
    listen 1 10
    choose_repeating 3000
    # Timed from Return on Start, pressed within one run of the driver's
    # keys: after the clock is first read, and 60 ms or more before it is
    # read again (every driver holds a key 30 ms and waits 30 ms after
    # letting it go). The end is read once the listener has printed the
    # packet and ended. So the press lies between the two readings, and a
    # first packet a period after it comes 3000 ms or more after the first:
    # all that is not the period is that run's start (wtype connecting, and
    # its throwaway first key), printed.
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
}

# -- Closing the window ends lanwake at once, whatever box is open, however
# it is closed: status 0, and nothing more sent. Closed as its title bar's
# button closes it; by Alt+F4; or destroyed by another program. The first
# run's lanwake is also asked whether its box is Form1's (on Wayland,
# xdg_toplevel.set_parent, which lanwake logs), which a desktop keeps above
# Form1, as it floats above it.
row_close() {
    child_checked=
    while read -r open how; do
        open=$(echo "$open" | tr - ' ')
        case $how in
        shortcut) can="close-shortcut" ;;
        destroy) can=destroy ;;
        *) can=close ;;
        esac
        if ! driver_can "$can"; then
            skip_row "closing Form1 ($how) with the $open open"
            continue
        fi
        if [ -z "$child_checked" ]; then
            start_lanwake $log_protocol
        else
            start_lanwake
        fi
        keys -k Tab
        start_repeating 1000
        if [ "$open" = error-box ]; then
            lan_down
            wait_for_box
            lan_up
        else
            wait_for_box
        fi
        if [ -z "$child_checked" ]; then
            child_window "$box" "$window" || fail "the $open is not Form1's child window"
            echo "the $open is Form1's child window"
            child_checked=1
        fi
        case $how in
        shortcut)
            focus_view "$window"
            keys -M alt -k F4 -m alt
            ;;
        destroy) destroy_view "$window" ;;
        *) close_view "$window" ;;
        esac
        listen 1 3
        exits_within 10 || fail "lanwake still runs a second after Form1 was closed ($how) with the $open open"
        sent_nothing || fail "lanwake sent after Form1 was closed ($how) with the $open open"
        wait "$lanwake_pid" || fail "lanwake exited with status $? after Form1 was closed ($how) with the $open open"
        echo "Form1 closed ($how) with the $open open: lanwake ended with status 0 and sent nothing more"
    done <<'TABLE'
notice close
error-box close
error-box shortcut
notice destroy
TABLE
}

# -- Where a program places its own boxes (X11), the notice is centred on
# the screen, though it belongs to Form1.
row_centred() {
    driver_can own-place || {
        skip_row "the notice centred on the screen"
        return
    }
    start_lanwake
    keys -k Tab
    start_repeating 1000
    wait_for_box
    # shellcheck disable=SC2046 # two numbers
    set -- $(frame_centre "$box")
    dx=$(($1 - 640)) dy=$(($2 - 400))
    # Before its first show the box's frame is not known yet and is taken to
    # be like Form1's, whose bottom edge openbox draws thicker.
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "the notice's centre is at $1,$2, not 640,400"
    echo "the notice is centred on the screen"
    stop
}

# -- A box minimised by the desktop, as its title bar's button would: the
# keyboard goes back to Form1, and no key meant for Form1 goes to the
# hidden box. The first Space or Return on Stop stops, and no box is left,
# shown or hidden; where the desktop has a pointer, so does a click; and
# once an error box is minimised, the first Return on Send sends. Space and
# Return take turns for $LANWAKE_MINIMISE_ROUNDS rounds (2 unless set),
# each judged on its own: whether the notice keeps the keys can turn on the
# order in which the desktop's events reach lanwake, which one round may
# not show. openbox minimises a window's boxes with it, and the window with
# its boxes: there Form1 is brought back, as a click on its task bar entry
# would, once lanwake has closed the minimised box (it would come back with
# Form1 otherwise), and is back where it was (openbox maps it first
# elsewhere, and a click then misses it).
visible() { [ "$(view_field "$1" 4)" = 1 ]; }
no_hidden_box() { [ -z "$(hidden_boxes)" ]; }
placed_at() { [ "$(views | awk -v id="$1" '$1 == id && $4 == 1 { print $6, $7 }')" = "$2" ]; }
back_in_front() {
    if ! visible "$window"; then
        within 20 no_hidden_box || fail "the minimised box did not close: $(views)"
        focus_view "$window"
        within 50 placed_at "$window" "$form1_place" || fail "Form1 did not come back where it was: $(views)"
        echo "minimising the box minimised Form1 with it; Form1 was brought back"
    fi
}
minimised_box() {
    start_lanwake
    form1_place="$(view_field "$window" 6) $(view_field "$window" 7)"
    keys -k Tab
    start_repeating 2000
    presses=
    round=1
    while [ "$round" -le "${LANWAKE_MINIMISE_ROUNDS:-2}" ]; do
        if [ $((round % 2)) = 1 ]; then presses="$presses space"; else presses="$presses Return"; fi
        round=$((round + 1))
    done
    ! driver_can click || presses="$presses click"
    set -- $presses
    pressed=0
    for press in "$@"; do
        pressed=$((pressed + 1))
        wait_for_box
        within 20 focused "$box" || fail "$press: the notice does not have the keyboard"
        minimise_view "$box"
        within 20 no_box || fail "$press: the notice still shows once minimised: $(views)"
        back_in_front
        within 20 focused "$window" ||
            fail "$press: Form1 did not take the keyboard once the notice was minimised: $(views)"
        press_button1 "$press"
        listen 1 3
        sent_nothing || fail "the first $press on Stop after the notice was minimised did not stop: $(views)"
        within 20 no_hidden_box || fail "$press: a box is left after Stop, minimised or shown: $(views)"
        [ "$pressed" -eq $# ] || keys -k space # Start again
    done
    echo "with the notice minimised, Form1 had the keyboard, and the first press on Stop stopped ($*)"
    stop
    start_with_error_box
    form1_place="$(view_field "$window" 6) $(view_field "$window" 7)"
    minimise_view "$box"
    within 20 no_box || fail "the error box still shows once minimised: $(views)"
    back_in_front
    within 20 focused "$window" || fail "Form1 did not take the keyboard once the error box was minimised: $(views)"
    listen 1 3
    keys -k Return
    wait "$listener" || fail "the first Return on Send after the error box was minimised sent nothing"
    within 20 no_hidden_box || fail "the minimised error box is still there: $(views)"
    echo "with the error box minimised, the first Return on Send sent"
    stop
}
# A box minimised in the moment the desktop activates it, before lanwake
# has read that it has the keyboard, as a box minimised while lanwake is
# slow to read reaches lanwake: Qt's focus never leaves Form1, and Qt never
# tells that the box had it. The first Space, Return or click on Stop stops
# all the same, and no box is left.
minimised_notice() {
    [ -n "$(views | awk -v pid="$lanwake_pid" '$2 == pid && $NF == "lanwake" && $4 == 0 { print $1 }')" ]
}
minimised_on_activation() {
    start_lanwake
    minimise_on_activation "$lanwake_pid" lanwake
    keys -k Tab
    start_repeating 2000
    for press in space Return click; do
        within 100 minimised_notice || fail "no notice was minimised as it was activated: $(views)"
        within 20 focused "$window" || fail "Form1 does not have the keyboard with the notice minimised: $(views)"
        press_button1 "$press"
        listen 1 3
        sent_nothing || fail "the first $press on Stop, the notice minimised as it was activated, did not stop"
        within 20 no_hidden_box || fail "a box is left after the $press on Stop, minimised or shown: $(views)"
        [ "$press" = click ] || keys -k "$press" # Start again
    done
    echo "with the notice minimised as it was activated, the first Space, Return or click on Stop stopped"
    stop
}
row_minimised() {
    if driver_can minimise; then
        minimised_box
    else
        skip_row "a box minimised by the desktop"
        return
    fi
    if driver_can minimise-on-activation; then
        minimised_on_activation
    else
        skip_row "a box minimised as it is activated"
    fi
}

# -- At most one box: an error under the notice replaces it, and a send
# that works leaves the error box as it is.
row_error_replaces() {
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
    # A tick's time more, for a box that the send would have changed.
    sleep 1.2
    [ "$(boxes)" = "$error" ] || fail "a send that worked changed the box: $(boxes), was $error"
    echo "a send that worked left the error box as it was"
    within 20 focused "$box" || fail "the error box does not have the keyboard"
    keys -k Return
    within 50 no_box || fail "the error box did not close"
    stop
}

# -- The keyboard moved to Form1 under an open box, as the task bar, Alt+Tab
# or a wheel notch over Edit2 moves it. Where a program may take the
# keyboard back (X11), it stays the box's: Return, Space and Escape close
# the box and reach nothing in Form1, whose Stop has the focus there; each
# new notice shows that repeat mode still runs. On Wayland it cannot, and
# Form1 taking the keyboard closes the box, as a box that GNOME or Plasma
# minimises hands the keyboard on (Wayland does not tell a program its
# window was minimised): the key that comes next is Form1's, Return or Space
# on Stop stops at the first press, and in single-send mode, with the error
# box's keyboard taken, the first Return on Send sends.
keyboard_stays() {
    start_lanwake
    keys -k Tab
    start_repeating 3000
    for move in "activate Return" "wheel space" "activate Escape"; do
        set -- $move
        wait_for_box
        if [ "$1" = wheel ] && command -v wheel_view >/dev/null; then
            wheel_view "$window" 164 58 # over Edit2
        else
            focus_view "$window"
        fi
        # The key at once: it reaches lanwake behind the focus change (or the
        # wheel), on the same connection, and the X focus stays Form1's, so
        # nothing but the key's effect shows that lanwake kept it for the
        # box.
        keys -k "$2"
        within 20 no_box || fail "$2 after the focus moved to Form1 ($1) did not close the notice"
    done
    wait_for_box
    echo "with the focus moved to Form1 (activated, wheel over Edit2), Return, Space and Escape closed the notice"
    stop
}
keyboard_taken() {
    start_lanwake
    keys -k Tab
    start_repeating 1000
    lan_down # from the first tick
    wait_for_box
    lan_up
    for key in Return space; do
        [ "$key" = Return ] || wait_for_box
        # The key comes at once: 2 s after the box closed, the next notice
        # shows.
        focus_view "$window"
        keys -k "$key"
        focused "$window" || fail "Form1 did not take the focus from the box"
        no_box || fail "the box stayed open once Form1 took the keyboard from it"
        listen 1 3
        sent_nothing || fail "the first $key on Stop, once Form1 took the keyboard from the box, did not stop"
        [ "$key" = space ] || keys -k "$key" # Start again
    done
    echo "with the keyboard moved to Form1, the box closed, and the first Return or Space on Stop stopped"
    stop
    start_with_error_box
    focus_view "$window"
    listen 1 3
    keys -k Return
    no_box || fail "the error box stayed open once Form1 took the keyboard from it"
    wait "$listener" || fail "the first Return on Send, once Form1 took the keyboard from the error box, sent nothing"
    echo "with the keyboard moved to Form1, the error box closed, and the first Return on Send sent"
    stop
}
row_keyboard_moved() {
    if driver_can keep-keyboard; then
        keyboard_stays
    else
        keyboard_taken
    fi
}

# -- A box closed by the desktop, or destroyed by another program, counts
# as closed: the next tick shows a new one, and once the error box goes so,
# Form1 takes Stop.
row_box_closed() {
    for how in close destroy; do
        if ! driver_can "$how"; then
            skip_row "a box that another program destroys"
            continue
        fi
        start_lanwake
        keys -k Tab
        start_repeating 3000
        wait_for_box
        "${how}_view" "$box"
        within 20 no_box || fail "the notice ($how) still shows"
        wait_for_box
        echo "a notice ($how) counted as closed, and the next tick showed a new one"
        lan_down
        wait_for_box "$box"
        lan_up
        "${how}_view" "$box"
        within 20 no_box || fail "the error box ($how) still shows"
        within 50 focused "$window" || fail "Form1 did not take the focus back from the error box ($how): $(views)"
        press_stop space
        listen 1 4
        sent_nothing || fail "Form1 did not take Stop once the error box went ($how)"
        echo "with the error box gone ($how), Form1 took Stop"
        stop
    done
}

# -- A click that comes right behind the box's destruction is the window's
# too, though lanwake reads both at once: it is held (SIGSTOP) while the
# notice is destroyed and Stop clicked, as a busy or slow lanwake would be.
# Where the window manager leaves the focus to the program (openbox).
row_click_behind_destroy() {
    driver_can click-behind-destroy || {
        skip_row "a click right behind a held lanwake's notice's destruction"
        return
    }
    start_lanwake
    keys -k Tab
    start_repeating 3000
    wait_for_box
    kill -STOP "$lanwake_pid"
    destroy_view "$box"
    button1 # Stop
    # Held a moment longer, as a busy lanwake is: the destruction and the
    # click wait for it together.
    sleep 0.3
    kill -CONT "$lanwake_pid"
    listen 1 4
    sent_nothing || fail "Form1 did not take the click on Stop that came right behind the notice's destruction"
    within 20 no_box || fail "the destroyed notice still shows"
    echo "a click on Stop right behind the notice's destruction was Stop's"
    stop
}

# -- Another program in front when a box comes: no box opens, so none takes
# its keys (a window the desktop maps takes the keyboard). The other
# program is a second lanwake, over Form1 (GNOME and mutter mark no window
# that is in full view), whose Send puts the address typed into it on the
# wire. Form1 asks for attention instead, once (on Wayland,
# xdg_activation_v1.activate, logged), which the desktop turns into its
# urgent mark, and the keyboard stays the other program's. Back in lanwake,
# the mark goes, and the first press on Stop is Stop's; the notice that
# waited shows once lanwake has been in front for the quiet time.
not_urgent() { ! urgent "$1"; }
row_other_in_front() {
    start_lanwake $log_protocol
    keys -k Tab
    start_repeating 2000
    form1=$window
    start other env QT_QPA_PLATFORM="$qt_platform" "$lanwake"
    other_pid=$pid
    wait_view Form1 20 "$other_pid"
    other=$window
    window=$form1
    place_over "$other" "$window"
    focus_view "$other" # as a person comes to it
    within 20 focused "$other" || fail "the other program did not take the keyboard"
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
    if driver_can count-attention; then
        # Two ticks or more have come while the notice waited.
        asked=$(attention_requests "$behind")
        [ "$asked" = 1 ] || fail "Form1 asked for attention $asked times while the notice waited, not once"
    else
        skip_row "how often Form1 asked for attention"
    fi
    # Where windows stack (not sway's tiles), Form1 stays under it.
    under=
    if command -v view_above >/dev/null; then
        view_above "$other" "$form1" || fail "Form1 was raised above the other program: $(views)"
        under=", Form1 stayed under it,"
    fi
    echo "with another program in front, its keys reached it, no box opened$under and Form1 asked for attention"
    focus_view "$window"
    press_stop space # at once
    focused "$window" || fail "Form1 did not take the focus back"
    within 30 not_urgent "$window" || fail "Form1 was still marked as asking for attention once back in front"
    listen 1 4
    sent_nothing || fail "the first press on Stop just after coming back did not stop"
    wait_for_box
    echo "back in lanwake, the first press on Stop stopped; the notice that waited then showed"
    stop
    kill "$other_pid"
}

# -- A plain window of another program in front (xev), the pointer on it
# and nothing else reaching lanwake: the request for attention reaches the
# desktop when the waiting notice makes it, not with some later event of
# lanwake's. Then a tick that falls due just as that program takes the
# keyboard opens no box over it; and a person typing a new address in
# lanwake keeps every key.
plain_window_attention() {
    start_lanwake
    keys -k Tab
    start_repeating 1000
    click_view "$other" 150 100 # as a person comes to it
    within 40 urgent "$window" ||
        fail "with xev in front and the pointer on it, Form1 did not ask for attention: $(views)"
    no_box || fail "a box opened while xev was in front"
    echo "with xev in front and the pointer on it, Form1 asked for attention and no box opened"
    stop
}
# focus_now gives xev the keyboard 0.84 or 0.80 s after Start, from a
# process of its own: its start-up is in that time, and here the keyboard
# moved 40 to 80 ms before the first tick. Qt learns of it only later, and a
# box opened.
focus_race() {
    for after in 0.84 0.80; do
        start_lanwake
        keys -k Tab
        choose_repeating 1000
        button1 # Start, clicked: the times above are from the click
        focus_now "$other" "$after"
        # Past the tick, and long enough for a box it opened to show.
        sleep 1.5
        no_box || fail "the tick just after xev took the keyboard (${after} s after Start) opened a box over it"
        echo "a tick just after xev took the keyboard (${after} s after Start) opened no box"
        stop
    done
}
# The notice that waited while xev was in front, and those that fall due
# meanwhile, wait until the person has paused; the sends go on. The person
# comes back with a click in the address box, and types a key each 200 ms.
typing_in_lanwake() {
    start_lanwake
    keys -k Tab
    start_repeating 1000
    click_view "$other" 150 100
    sleep 1.5 # the first notice falls due, and waits
    no_box || fail "a box opened while xev was in front"
    edit1
    keys -M ctrl -k a -m ctrl
    set --
    for key in 0 2 : 0 0 : 0 0 : 0 0 : 0 0 : 0 7; do
        set -- "$@" "$key" -s 170
    done
    keys "$@" # 3.4 s
    no_box || fail "a box opened while the person typed in lanwake"
    listen 1 2
    wait "$listener" || true
    grep -q "$(packet_for 020000000007)" "$dir/wire" ||
        fail "a box took keys typed into the address box: $(cat "$dir/wire")"
    wait_for_box
    echo "back by a click in the address box, typing a new address at a person's pace kept every key; the notice showed once the typing stopped"
    stop
}
row_plain_window() {
    driver_can plain-window || {
        skip_row "another program's plain window in front"
        return
    }
    start_plain_window
    plain_window_attention
    if ! driver_can click; then
        skip_row "a tick just as another program takes the keyboard, and typing in lanwake, back by a click"
    elif driver_can race-focus; then
        focus_race
    else
        skip_row "a tick just as another program takes the keyboard"
    fi
    ! driver_can click || typing_in_lanwake
    kill "$other_pid"
}

# -- At the shortest period a person reaches Stop: OK, then Stop 250 ms
# later.
row_shortest_period() {
    start_lanwake
    keys -k Tab
    start_repeating 999
    wait_for_box
    keys -k Return
    within 50 no_box || fail "the refusal did not close"
    restart_repeating 1000
    for round in 1 2 3; do
        wait_for_box
        keys -k Return
        sleep 0.25
        press_stop Return
        listen 1 3
        sent_nothing || fail "round $round: still sending after OK and Stop 250 ms later"
        no_box || fail "round $round: a box is open after Stop"
        [ "$round" -eq 3 ] || keys -k Return # Start again
    done
    echo "at the shortest period (999 refused, 1000 taken) Stop 250 ms after OK stopped the sending, 3 times of 3"
    stop
}

# -- However late in a period the notice is closed, Stop 0.3 s later stops
# repeat mode at the first try: a tick that comes between opens no notice to
# take the press. The notice is closed by a click on OK, and Stop clicked;
# or by Return or Space, and Stop pressed with the same key (it has the
# focus again once the box is gone). Times are from the notice showing; the
# last cases close it just before the next tick.
row_late_close() {
    start_lanwake
    keys -k Tab -k Tab -k space -M shift -k Tab -m shift # repeat mode, the focus on Start
    while read -r period close how; do
        if [ "$how" = click ] && ! driver_can click; then
            skip_row "period $period ms, notice closed by a click after $close s"
            continue
        fi
        restart_repeating "$period"
        wait_for_box
        # As late in the period as the person closes it.
        sleep "$close"
        if [ "$how" = click ]; then
            click_ok
        else
            keys -k "$how"
        fi
        sleep 0.3
        press_button1 "$how"
        listen 1 $((period / 1000 + 1))
        sent_nothing || fail "period $period ms, notice closed by $how after $close s: Stop 0.3 s later did not stop"
        no_box || fail "period $period ms, notice closed by $how after $close s: a box is open after Stop"
        echo "period $period ms, notice closed by $how after $close s: Stop 0.3 s later stopped"
    done <<'TABLE'
1000 0.3 click
1000 0.3 Return
1000 0.7 Return
1000 0.9 space
1000 1.5 click
1000 1.5 Return
3000 2.9 click
3000 2.9 space
TABLE
    stop
}

# -- The pointer: repeat mode started by clicks, the notice closed by a click
# on its OK, and Stop clicked, at Form1's places of its controls.
row_pointer() {
    driver_can click || {
        skip_row "clicks"
        return
    }
    start_lanwake
    checkbox1
    edit2
    keys -M ctrl -k a -m ctrl 2000
    button1 # Start
    wait_for_box
    click_ok
    within 20 no_box || fail "a click on OK did not close the notice"
    button1 # Stop
    listen 1 4
    sent_nothing || fail "a click on Stop, after a click on OK, did not stop"
    echo "by the pointer: repeat mode started by clicks, a click on OK closed the notice, and a click on Stop stopped"
    stop
}

rows="send repeat close centred minimised error_replaces keyboard_moved box_closed click_behind_destroy
    other_in_front plain_window shortest_period late_close pointer"
if [ -n "${LANWAKE_ROW:-}" ]; then
    rows=$LANWAKE_ROW
fi
for row in $rows; do
    "row_$row"
done
