# SPDX-License-Identifier: MIT
# A computer with two LANs (in-netns.sh --lans), as its user meets it through
# the real window. Functions only; needs scratch.sh, wait.sh and wire.sh,
# and, from the script, press_send (one press of Send, on a window whose
# address box holds its start text) and boxes (the ids of lanwake's boxes
# on the screen).
#
#   lans_table   one press for each routing -- a VPN's tunnel, the first
#                LAN or nothing holds the default route -- puts one packet
#                on each LAN and shows no box; then, with no network up at
#                all (the LANs, the card without carrier and the VPN down),
#                the press shows the error box and nothing reaches either
#                wire

has_box() { [ -n "$(boxes)" ]; }

# Both wires watched, for a press.
watch_wires() {
    listen 2 10 lw1
    lan1=$listener
    listen 2 10 lw3
    lan2=$listener
}

lans_table() {
    expected="listening
$(packet_for 001eec0cd313)"
    for routing in vpn first-lan none; do
        case $routing in
        first-lan) ip route replace default via 192.0.2.2 dev lw0 ;;
        none) ip route del default ;;
        esac
        watch_wires
        press_send
        for wire in lw1 lw3; do
            heard "$wire" || fail "default route: $routing; nothing reached $wire"
        done
        stop_listening "$lan1" "$lan2"
        for wire in lw1 lw3; do
            [ "$(cat "$dir/wire.$wire")" = "$expected" ] ||
                fail "default route: $routing; $wire got: $(cat "$dir/wire.$wire")"
        done
        ! has_box || fail "default route: $routing; a box showed"
        echo "default route: $routing; one press put one packet on each LAN and showed no box"
    done

    for interface in lw0 lw2 lw6 vpn0; do
        ip link set "$interface" down
    done
    watch_wires
    press_send
    within 100 has_box || fail "no network up: no error box"
    stop_listening "$lan1" "$lan2"
    for wire in lw1 lw3; do
        [ "$(cat "$dir/wire.$wire")" = listening ] || fail "no network up: $wire got: $(cat "$dir/wire.$wire")"
    done
    echo "no network up: the error box showed, and nothing reached either wire"
}
