#!/bin/sh
# SPDX-License-Identifier: MIT
# "In front" on Wayland is what the compositor says, whatever the seat's
# keyboard does: the real lanwake as a native client of the headless sway of
# sandbox/with-sway.sh, whose seat has no input device of its own, with the
# wire watched. Two seats a person may have:
#
# - a keyboard that comes and goes (a Bluetooth keyboard that sleeps, a KVM
#   switch): no keyboard is held on the seat, as desktop-test.sh holds one,
#   so each run of wtype is a keyboard that comes for its keys and leaves;
# - no keyboard at all (a touch screen): lanwake is driven through the
#   accessibility bus (tests/lib/atspi-press.py), and no key is typed.
#
# On both, with Form1 active, the notice shows a period after Start, and so
# does the error box when that tick's send fails; and a keyboard that comes back with
# another program in front leaves lanwake behind. Run it through
# sandbox/in-netns.sh and sandbox/with-sway.sh.
# usage: wayland-seat-test.sh LANWAKE WIRE_LISTEN
set -eu
lanwake=$1
wire_listen=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
if [ -z "${WAYLAND_DISPLAY:-}" ] || [ -n "${DISPLAY:-}" ] || [ "${LANWAKE_COMPOSITOR:-}" != sway ]; then
    echo "$(basename "$0"): run me through sandbox/with-sway.sh" >&2
    exit 2
fi
. "$lib/sway.sh"
require_netns
require_tools ip dbus-run-session /usr/libexec/at-spi-bus-launcher
require_driver_tools
# Debian's python3, where python3-pyatspi puts its module.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi (package python3-pyatspi) is not installed" >&2
    exit 77
fi
# A D-Bus session of its own, where the accessibility bus starts on demand.
if [ "${LANWAKE_SEAT_TEST_BUS:-}" != 1 ]; then
    LANWAKE_SEAT_TEST_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wire.sh"
. "$lib/desktop.sh"
scratch_start
# No driver_start: the seat keeps no keyboard.

# lanwake, its controls within reach of the accessibility bus.
start_seat_lanwake() { start_lanwake QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; }
press() { /usr/bin/python3 "$lib/atspi-press.py" "$lanwake_pid" "$@" || fail "could not press lanwake's controls: $*"; }

# Repeat mode at 1000 ms, chosen and started by wtype's keys (keys ARG...)
# or through the accessibility bus (atspi): a box (the notice, or the error
# box where the send fails) shows a period after Start, well before a few
# more have gone. Prints the time from the first key, or the first press,
# to the box, in ms.
box_after_start() {
    how=$1
    shift
    before=$(date +%s%N)
    if [ "$how" = atspi ]; then
        press repeat 1000
    else
        keys "$@"
    fi
    within 60 has_box || fail "($how) no box in 6 s of repeat mode at 1000 ms, with Form1 active: $(views)"
    echo $((($(date +%s%N) - before) / 1000000))
}

for seat in "a keyboard that comes and goes" "no keyboard"; do
    # -- Repeat mode at 1000 ms, started with Form1 active: the notice shows.
    start_seat_lanwake
    within 20 focused "$window" || fail "($seat) Form1 is not active: $(views)"
    if [ "$seat" = "no keyboard" ]; then
        how=atspi
        set --
    else
        how=keys
        set -- -k Tab -k Tab -k space -k Tab -M ctrl -k a -m ctrl 1000 -M shift -k Tab -k Tab -m shift -k Return
    fi
    ms=$(box_after_start "$how" "$@")
    echo "$seat on the seat: the notice showed $ms ms after repeat mode was begun"
    stop

    # -- A tick whose send fails, the LAN down from the start: the error
    # box shows in place of the notice.
    start_seat_lanwake
    within 20 focused "$window" || fail "($seat) Form1 is not active: $(views)"
    lan_down
    ms=$(box_after_start "$how" "$@")
    lan_up
    [ "$(view_ids "$lanwake_pid" lanwake | wc -l)" = 1 ] || fail "($seat) more than one box: $(views)"
    echo "$seat on the seat: a tick whose send failed showed the error box $ms ms after repeat mode was begun"
    stop
done

# -- A keyboard that comes back with another program in front: lanwake is
# behind, and its notice waits. The other program (a second lanwake) comes
# in front while the seat has no keyboard, within the first period of
# lanwake's repeat mode; then a keyboard comes, and its keys are the other
# program's. The first tick, a period after Start, finds lanwake behind.
start_seat_lanwake
before=$(date +%s)
keys -k Tab -k Tab -k space -k Tab -M ctrl -k a -m ctrl 15000 -M shift -k Tab -k Tab -m shift -k Return
start other env QT_QPA_PLATFORM=wayland "$lanwake"
wait_view Form1 20 "$pid"
other=$window
within 20 focused "$other" || fail "the other program is not active: $(views)"
listen 2 4
keys -M ctrl -k a -m ctrl 02:00:00:00:00:01 -k Tab -k Return
wait "$listener" || true
now=$(date +%s)
[ $((now - before)) -lt 13 ] || fail "the other program was not in front well within lanwake's first period (15 s); the test is too slow here"
grep -q "$(packet_for 020000000001)" "$dir/wire" || fail "the other program's keys did not all reach it: $(cat "$dir/wire")"
sleep $((before + 17 - now)) # past the first tick
no_box || fail "lanwake's notice opened while another program was in front: $(views)"
focused "$other" || fail "the other program lost the focus: $(views)"
echo "a keyboard that came back with another program in front: its keys were the other program's, and lanwake's notice waited"
stop
