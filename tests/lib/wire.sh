# SPDX-License-Identifier: MIT
# Watching the wire (lw1, in-netns.sh's veth peer, or another one named)
# with wire_listen, whose path is in $wire_listen. Functions only; listen
# needs scratch.sh, started, and wait.sh.
#
#   listen COUNT SECONDS [WIRE]
#                          start wire_listen on WIRE (lw1) for up to COUNT
#                          datagrams and SECONDS, what it prints in
#                          $dir/wire (for lw1) or $dir/wire.WIRE, and return
#                          once it listens; its process id in $listener
#   heard WIRE             wait up to 3 s until the listener on WIRE (named
#                          to listen) has printed a datagram; false if none
#   stop_listening PID...  wait a short quiet time, in which one more datagram
#                          (or a box, after a press) would show, then stop
#                          those listeners
#   packet_for MAC         the line wire_listen prints for the magic packet
#                          of MAC, written as 12 hex digits
#   lan_down, lan_up       take in-netns.sh's LAN (lw0) down, so that a send
#                          fails with "Network is unreachable", and bring it
#                          back with its default route

# shellcheck disable=SC2154 # $dir and $pids are scratch.sh's
listen() {
    out=$dir/wire${3:+.$3}
    : >"$out"
    "$wire_listen" "$1" "$2" ${3:+"$3"} >"$out" 2>"$out.log" &
    listener=$!
    pids="$pids $listener"
    within 50 grep -q listening "$out" || fail "listener did not start"
}

heard() { within 30 grep -q ' 102 ' "$dir/wire.$1"; }

stop_listening() {
    sleep 0.5
    kill "$@" 2>/dev/null || true
    wait "$@" 2>/dev/null || true
}

packet_for() {
    printf '255.255.255.255 102 ffffffffffff'
    for _ in $(seq 16); do printf '%s' "$1"; done
    echo
}

lan_down() { ip link set lw0 down; }

lan_up() {
    ip link set lw0 up
    ip route add default via 192.0.2.2 dev lw0
}
