# SPDX-License-Identifier: MIT
# Driving windows on the sway of sandbox/with-sway.sh, as a person would:
# keys from wtype, the window tree and the compositor's own actions from
# swaymsg. Functions only; needs python3, and wait.sh and scratch.sh, started.
#
#   views                  sway's windows, one line each (sway-views.py)
#   view_ids PID TITLE     the ids of the visible windows of process PID
#                          titled TITLE (the whole title)
#   wait_view TITLE SECONDS PID
#                          waits until one shows; sets $window to its id
#   keys ARG...            wtype's keys and texts (-k KEY, -M MOD, TEXT...),
#                          on the window that has the focus
#   sway CMD...            a sway command (swaymsg), e.g. "[con_id=5] kill"
#   view_field ID N        field N of window ID's line (see views)

views() { swaymsg -t get_tree | python3 "${lib:?}/sway-views.py"; }

view_ids() {
    views | awk -v pid="$1" -v title="$2" '$2 == pid && $4 == 1 {
        name = $0; for (i = 1; i <= 10; i++) sub(/^[^ ]* /, "", name)
        if (name == title) print $1 }'
}

view_field() { views | awk -v id="$1" -v n="$2" '$1 == id { print $n }'; }

has_view() { [ -n "$(view_ids "$2" "$1")" ]; }
# shellcheck disable=SC2034 # $window is the caller's
wait_view() {
    within $(($2 * 10)) has_view "$1" "$3" ||
        fail "no window titled $1 of process $3 showed within $2 s: $(views)"
    window=$(view_ids "$3" "$1" | head -n 1)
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
