# SPDX-License-Identifier: MIT
# Driving windows on the sway of sandbox/with-sway.sh, as a person would:
# keys from wtype, the window tree and the compositor's own actions from
# swaymsg. Functions only; needs python3, and wait.sh and scratch.sh, started.
# Every desktop's driver (tests/lib/x11.sh, and $LANWAKE_COMPOSITOR.sh on
# Wayland) has the functions down to driver_lacks, which the rows of
# tests/e2e/desktop-test.sh use, through tests/lib/desktop.sh, and nothing
# else.
#
#   require_driver_tools   skips the test where a tool of the driver's is
#                          missing
#   driver_start           what the desktop's seat needs for the test,
#                          after scratch_start
#   qt_platform            Qt's platform for lanwake there (wayland, xcb)
#   log_protocol           NAME=VALUE for the lanwake whose log
#                          child_window reads, or nothing
#   views                  the windows, one line each:
#                          ID PID FOCUSED VISIBLE FLOATING X Y WIDTH HEIGHT APP_ID TITLE
#                          (sway-views.py), and what views.sh makes of
#                          them: view_ids PID TITLE, view_field ID N,
#                          wait_view TITLE SECONDS PID
#   settle_view            what a new window needs before it takes input
#   keys ARG...            wtype's keys and texts (-k KEY, -M MOD, -m MOD,
#                          -s MS, TEXT...), on the window that has the focus
#   focus_view ID          gives window ID the keyboard, as a click on it
#                          would
#   close_view ID          closes window ID, as its title bar's close button
#                          would
#   place_over ID UNDER    moves window ID over window UNDER, where windows
#                          may overlap (on sway they are tiled side by side)
#   urgent ID              whether window ID is marked as asking for the
#                          person's attention (sway's urgent flag)
#   child_window ID UNDER  whether window ID belongs to window UNDER
#                          (tests/lib/wayland.sh)
#   attention_requests LINE
#                          how often lanwake asked for attention after line
#                          LINE of its log (tests/lib/wayland.sh)
#   driver_lacks WHAT      prints why the desktop cannot do WHAT (minimise,
#                          minimise-on-activation, click, close-shortcut,
#                          app-id, count-attention, keep-keyboard,
#                          race-focus, destroy, click-behind-destroy,
#                          own-place, plain-window) and succeeds, or fails
#                          where it can: a row skips what needs it, saying
#                          why
#   sway CMD...            a sway command (swaymsg), e.g. "[con_id=5] kill"
#
# A driver whose desktop can may also have minimise_view ID and
# click_view ID X Y (a click at X, Y of the window's client area),
# view_above ID UNDER (whether window ID is stacked above window UNDER),
# minimise_on_activation PID TITLE (tests/lib/kwin.sh), and what the rows
# that X11 alone can run need (tests/lib/x11.sh).

require_driver_tools() {
    require_tools python3 wtype swaymsg
    require_qt_wayland_plugin
}

# A keyboard on the seat for the whole test, as a desktop has: each run of
# wtype is a keyboard that comes and goes, and the keyboard's focus is what
# the tests watch and move. (A seat whose keyboard comes and goes, and one
# with none, are wayland-seat-test.sh's.)
driver_start() { start keyboard wtype -s 3600000; }

views() { swaymsg -t get_tree | python3 "${lib:?}/sway-views.py"; }

. "${lib:?}/views.sh"
. "${lib:?}/wayland.sh"

urgent() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def urgent(node):
    return (node["id"] == int(sys.argv[1]) and node.get("urgent", False)) or any(
        urgent(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
sys.exit(0 if urgent(json.load(sys.stdin)) else 1)' "$1"
}


# Keys come at a person's pace: each held 30 ms, 30 ms apart, and texts
# typed a character each 30 ms. Each run of wtype is a new virtual keyboard
# with a keymap of its own, and the window that has the focus may lose the
# first key that comes with it, before that keymap has reached it; and keys
# pressed and released in the same instant, just after the focus moved
# between lanwake's windows, were lost now and then as well (1 in 10 or so).
# So every run begins with F24, a key that nothing in lanwake or its boxes
# takes, and 100 ms for the keymap to arrive.
keys() {
    args=
    while [ $# -gt 0 ]; do
        case $1 in
        -k)
            args="$args -P $2 -s 30 -p $2 -s 30"
            shift 2
            ;;
        *)
            args="$args $1"
            shift
            ;;
        esac
    done
    # shellcheck disable=SC2086 # one word per argument; no argument holds a blank
    wtype -d 30 -k F24 -s 100 $args
}

sway() { swaymsg "$@" >/dev/null; }
focus_view() { sway "[con_id=$1] focus"; }
close_view() { sway "[con_id=$1] kill"; }
place_over() { :; }

# What sway cannot do that the rows ask of a desktop: driver_lacks WHAT
# prints why, and fails for what it can do.
driver_lacks() {
    case $1 in
    minimise | minimise-on-activation) echo "sway has no minimised windows" ;;
    click) echo "sway's headless seat has no pointer, and wtype no pointer of its own" ;;
    close-shortcut) echo "sway's configuration here binds no key to closing a window" ;;
    *) wayland_lacks "$1" ;;
    esac
}
