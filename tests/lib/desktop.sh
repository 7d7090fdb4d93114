# SPDX-License-Identifier: MIT
# lanwake and its boxes on a desktop, through the desktop's driver
# (tests/lib/x11.sh, sway.sh, gnome.sh, kwin.sh, sourced before this): the
# helpers of the rows that watch the boxes and the wire. Functions only;
# needs wait.sh, wire.sh and scratch.sh, started.
#
#   start_lanwake [NAME=VALUE...]
#                          starts lanwake with that environment on the
#                          driver's platform, and waits until Form1 has the
#                          keyboard; sets $lanwake_pid, and $window to its
#                          window Form1
#   boxes                  the ids of lanwake's boxes on the screen (its
#                          windows titled lanwake)
#   has_box, no_box
#   wait_for_box [NOT]     waits for a box other than NOT; sets $box to it
#   hidden_boxes           the ids of lanwake's boxes, shown or minimised
#   focused ID             whether window ID has the keyboard
#   sent_nothing           whether the listener ($listener) heard nothing
#   stop                   ends lanwake
#   exits_within TENTHS    whether lanwake has ended within that time
#   driver_can WHAT        whether the driver can do WHAT; where it cannot,
#                          skip_row MESSAGE prints the row skipped, why
#                          ($why, the driver's driver_lacks) beside it

# shellcheck disable=SC2154 # $qt_platform is the driver's, $lanwake the script's
# A new window takes the keyboard a moment after it shows (gnome-shell
# gives it later than sway): a key that came before went nowhere, one
# that comes after reaches lanwake behind its news of the keyboard.
start_lanwake() {
    start lanwake env QT_QPA_PLATFORM="$qt_platform" "$@" "$lanwake"
    lanwake_pid=$pid
    wait_view Form1 20 "$lanwake_pid"
    within 50 focused "$window" || fail "Form1 did not take the keyboard: $(views)"
}

boxes() { view_ids "$lanwake_pid" lanwake; }
has_box() { [ -n "$(boxes)" ]; }
no_box() { [ -z "$(boxes)" ]; }
other_box() { [ -n "$(boxes | grep -vx "${1:-none}")" ]; }
# shellcheck disable=SC2034 # $box is the caller's
wait_for_box() {
    within 100 other_box "${1:-none}" || fail "no box appeared"
    box=$(boxes | grep -vx "${1:-none}" | head -n 1)
}
hidden_boxes() {
    views | awk -v pid="$lanwake_pid" '$2 == pid && $NF == "lanwake" && NF == 11 { print $1 }'
}
focused() { [ "$(view_field "$1" 3)" = 1 ]; }

sent_nothing() { ! wait "$listener"; }

stop() {
    kill "$lanwake_pid"
    wait "$lanwake_pid" 2>/dev/null || true
}

exits_within() { within "$1" sh -c "! kill -0 $lanwake_pid"; }

driver_can() { ! why=$(driver_lacks "$1"); }
skip_row() { echo "SKIPPED: $*: $why"; }
