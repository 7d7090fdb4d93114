# SPDX-License-Identifier: MIT
# Watching the wire (lw1, in-netns.sh's veth peer) with wire_listen, whose
# path is in $wire_listen. Functions only; listen needs scratch.sh, started,
# and wait.sh.
#
#   listen COUNT SECONDS   start wire_listen for up to COUNT datagrams and
#                          SECONDS, what it prints in $dir/wire, and return
#                          once it listens; its process id in $listener
#   packet_for MAC         the line wire_listen prints for the magic packet
#                          of MAC, written as 12 hex digits

# shellcheck disable=SC2154 # $dir and $pids are scratch.sh's
listen() {
    : >"$dir/wire"
    "$wire_listen" "$1" "$2" >"$dir/wire" 2>"$dir/wire.log" &
    listener=$!
    pids="$pids $listener"
    within 50 grep -q listening "$dir/wire" || fail "listener did not start"
}

packet_for() {
    printf '255.255.255.255 102 ffffffffffff'
    for _ in $(seq 16); do printf '%s' "$1"; done
    echo
}
