# SPDX-License-Identifier: MIT
# Driving windows under a real X11 window manager in the Xvfb of
# sandbox/with-xvfb.sh, as a person would: openbox, or as LANWAKE_X11_WM
# says, Plasma's kwin_x11 or GNOME's mutter (start_wm in tests/lib/wait.sh).
# Keys and the pointer from xdotool (XTEST), the windows read with xprop and
# xwininfo, the window manager's own actions asked of it as a task bar or a
# pager asks (wmctrl, EWMH messages). Functions only; needs wait.sh and
# scratch.sh, started. The functions of tests/lib/sway.sh's header, and:
#
#   minimise_view ID       minimises window ID, as its title bar's button
#                          would
#   click_view ID X Y      a click of the left button at X, Y of window ID's
#                          client area
#   wheel_view ID X Y      a notch of the wheel (away from the person) there
#   view_above ID ID2      whether window ID is stacked above window ID2
#   destroy_view ID        destroys window ID, as another program may
#                          (XDestroyWindow, no close asked for)
#   focus_now ID [AFTER]   gives window ID the keyboard itself
#                          (XSetInputFocus, no window manager in between),
#                          AFTER seconds from now (xdotool sleeping in its
#                          own process)
#   frame_centre ID        the centre of window ID with its frame: X Y
#   start_plain_window     starts a window of another program (xev), clear
#                          of Form1's controls; sets $other and $other_pid
#
# The X11 window managers here all stack windows: none tiles, so every
# window floats.

# lanwake runs as an X client, whatever the caller's environment says.
# shellcheck disable=SC2034 # these two are desktop.sh's and the rows'
qt_platform=xcb
# Nothing to log for child_window: X11 tells a box's owner to anyone who asks.
# shellcheck disable=SC2034
log_protocol=

require_driver_tools() { require_tools xdotool wmctrl xprop xwininfo xev; }

driver_start() { start_wm; }

# mutter 48 (Debian 13) drops the clicks that reach a window in its first
# moments on the screen, though it is mapped, framed and focused by then;
# nothing that a client can read tells when that ends, so under mutter a
# new window gets a second first (views.sh's wait_view).
# shellcheck disable=SC2154 # $wm is start_wm's
settle_view() { [ "$wm" != mutter ] || sleep 1; }

# The windows the window manager manages (_NET_CLIENT_LIST: mapped, or
# minimised; a window its program has withdrawn is not there), in the lines
# of sway.sh's views. FOCUSED is the X server's keyboard focus, which the
# window manager or the program itself moves; VISIBLE, whether the window is
# mapped (a minimised one is not). APP_ID is WM_CLASS's class: X11 has no
# app id.
views() {
    x11_focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
    for x11_id in $(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# //p' | tr -d ,); do
        x11_id=$((x11_id))
        x11_props=$(xprop -id "$x11_id" _NET_WM_PID WM_CLASS _NET_WM_NAME 2>/dev/null) || continue
        x11_info=$(xwininfo -id "$x11_id" 2>/dev/null) || continue
        echo "$x11_props" | awk -v id="$x11_id" -v focus="$x11_focus" -v info="$x11_info" '
            /^_NET_WM_PID/ { pid = $3 }
            /^WM_CLASS/ { class = $NF; gsub(/"/, "", class) }
            /^_NET_WM_NAME.* = / { title = $0; sub(/^[^"]*"/, "", title); sub(/"$/, "", title) }
            END {
                n = split(info, line, "\n")
                for (i = 1; i <= n; i++) {
                    if (line[i] ~ /Absolute upper-left X:/) { x = line[i]; sub(/.*: */, "", x) }
                    if (line[i] ~ /Absolute upper-left Y:/) { y = line[i]; sub(/.*: */, "", y) }
                    if (line[i] ~ /^ *Width:/) { w = line[i]; sub(/.*: */, "", w) }
                    if (line[i] ~ /^ *Height:/) { h = line[i]; sub(/.*: */, "", h) }
                    if (line[i] ~ /Map State:/) visible = line[i] ~ /IsViewable/ ? 1 : 0
                }
                if (pid) print id, pid, id == focus ? 1 : 0, visible, 1, x, y, w, h, class ? class : "-", title
            }'
    done
}

. "${lib:?}/views.sh"

# Keys at a person's pace, in wtype's words (-k KEY, -M MOD and -m MOD held
# and let go, -s MS a pause, TEXT typed): each key held 30 ms, 30 ms apart,
# and texts typed a character each 30 ms, on the window that has the
# keyboard. Every run is the same keyboard, the X server's, whose keymap
# the windows already have: no key is lost to a new one.
keys() {
    x11_keys=
    for x11_arg in "$@"; do
        case ${x11_next:-} in
        -k) x11_keys="$x11_keys keydown $x11_arg sleep 0.03 keyup $x11_arg sleep 0.03" ;;
        -M) x11_keys="$x11_keys keydown $x11_arg" ;;
        -m) x11_keys="$x11_keys keyup $x11_arg" ;;
        -s) x11_keys="$x11_keys sleep $(echo "$x11_arg" | awk '{ print $1 / 1000 }')" ;;
        esac
        if [ -n "${x11_next:-}" ]; then
            x11_next=
            continue
        fi
        case $x11_arg in
        -k | -M | -m | -s) x11_next=$x11_arg ;;
        *)
            # A text is typed by a run of its own: xdotool's type takes
            # every word after it.
            # shellcheck disable=SC2086 # one word per key or pause; none holds a blank
            [ -z "$x11_keys" ] || xdotool $x11_keys
            x11_keys=
            xdotool type --delay 30 "$x11_arg"
            ;;
        esac
    done
    # shellcheck disable=SC2086
    [ -z "$x11_keys" ] || xdotool $x11_keys
}

# As a task bar or Alt+Tab does: the window manager raises the window and
# gives it the keyboard.
focus_view() { xdotool windowactivate --sync "$1"; }
# As its title bar's close button does (WM_DELETE_WINDOW, through the
# window manager).
close_view() { wmctrl -i -c "$1"; }
destroy_view() { xdotool windowclose "$1"; }
minimise_view() { xdotool windowminimize --sync "$1"; }
click_view() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
wheel_view() { xdotool mousemove --window "$1" "$2" "$3" click 4; }
focus_now() {
    if [ -n "${2:-}" ]; then
        xdotool sleep "$2" windowfocus "$1"
    else
        xdotool windowfocus "$1"
    fi
}

# Over the other window's top left corner: mutter marks no window that is
# in full view.
place_over() {
    eval "$(xdotool getwindowgeometry --shell "$2" | sed 's/^/x11_/')"
    # shellcheck disable=SC2154 # set by the eval
    xdotool windowmove --sync "$1" "$x11_X" "$x11_Y"
}

# Marked as asking for attention: the urgency the window manager shows on
# the task bar (_NET_WM_STATE_DEMANDS_ATTENTION, which it sets itself for a
# window whose WM_HINTS say urgent, or which asked for it).
urgent() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }

# Stacked bottom to top in _NET_CLIENT_LIST_STACKING, where xprop names
# the windows in hex and xdotool in decimal: the shell turns one into the
# other (awk does not everywhere: Debian 13's mawk reads "0x..." as 0).
view_above() {
    x11_order=
    for x11_id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ,); do
        x11_order="$x11_order $((x11_id))"
    done
    printf '%s\n' $x11_order | awk -v id="$1" -v under="$2" '
        { if ($1 == id) top = NR; if ($1 == under) bottom = NR }
        END { exit !(top && bottom && top > bottom) }'
}

# Whether window $1 belongs to window $2: its WM_TRANSIENT_FOR.
child_window() {
    x11_owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    [ -n "$x11_owner" ] && [ "$((x11_owner))" -eq "$2" ]
}

frame_centre() {
    # shellcheck disable=SC2046 # four numbers
    set -- "$1" $(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
    x11_info=$(xwininfo -id "$1")
    x11_x=$(echo "$x11_info" | sed -n 's/.*Absolute upper-left X: *//p')
    x11_y=$(echo "$x11_info" | sed -n 's/.*Absolute upper-left Y: *//p')
    x11_w=$(echo "$x11_info" | sed -n 's/.*Width: *//p')
    x11_h=$(echo "$x11_info" | sed -n 's/.*Height: *//p')
    echo $((x11_x - $2 + (x11_w + $2 + $3) / 2)) $((x11_y - $4 + (x11_h + $4 + $5) / 2))
}

# xev covers a corner of Form1, clear of its controls: mutter marks no
# window that is in full view.
# shellcheck disable=SC2034,SC2154 # $other is the caller's, $pid start's
start_plain_window() {
    start other xev -geometry 300x200+780+390 -name other
    other_pid=$pid
    within 50 sh -c "xdotool search --onlyvisible --pid $other_pid --name '^other\$' >/dev/null" ||
        fail "xev's window did not show"
    other=$(xdotool search --onlyvisible --pid "$other_pid" --name '^other$' | head -n 1)
}

# What this window manager cannot do that the rows ask of a desktop:
# driver_lacks WHAT prints why, and fails for what it can do (see
# tests/lib/desktop.sh's driver_can).
driver_lacks() {
    case $1 in
    app-id) echo "an X11 window has no app id (its WM_CLASS is lanwake_launcher_test's)" ;;
    count-attention) echo "nothing here logs what lanwake asks of an X11 window manager" ;;
    minimise)
        [ "$wm" = mutter ] || return 1
        echo "mutter minimises no transient dialog"
        ;;
    minimise-on-activation) echo "this driver has no hook into the window manager's activation of a window" ;;
    close-shortcut)
        [ "$wm" = kwin ] || return 1
        echo "KWin takes its shortcuts through Plasma's kglobalaccel, which is not there"
        ;;
    # Under kwin_x11 the row is an expected skip: KWin, not held, hands the
    # focus to Form1 as the notice goes (it sets it and sends WM_TAKE_FOCUS,
    # which the held lanwake reads only with the click), and its reaction
    # races the click, which it holds back with its grab on a window it has
    # not yet made active and then lets through. The click was lost once in
    # nine runs of the whole test, and again once in 60 runs of this row
    # alone since the boxes became one rule (KWin 5.27, four Xvfb sessions
    # side by side; none in 15 under openbox beside them): what lanwake read
    # then is not known, so the row would fail there now and then for a
    # cause not shown to be lanwake's.
    click-behind-destroy)
        case $wm in
        openbox) return 1 ;;
        kwin) echo "KWin's own focus change races the click (see tests/lib/x11.sh)" ;;
        *) echo "not tried under $wm" ;;
        esac
        ;;
    *) return 1 ;;
    esac
}
