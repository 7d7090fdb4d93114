#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows build of wake/ under Wine, in the namespace of in-netns.sh:
# its tests that need no network, then its sends, caught on the Linux side of
# the veth by wire_listen, then a namespace of its own with no interface up,
# where every send must fail and nothing may reach the wire.
# usage: wake-wine-test.sh WAKE_TEST.EXE WAKE_NET_TEST.EXE WIRE_LISTEN
set -eu
no_network=
if [ "$1" = --no-network ]; then
    no_network=1
    shift
fi
wake_test=$1
net_test=$2
wire_listen=$3
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
. "$lib/wire.sh"

if [ -n "$no_network" ]; then
    # Inside the namespace with no interface up (see the end of the script).
    trap wine_stop EXIT
    trap 'exit 130' INT TERM HUP
    wine_start
    LANWAKE_WINE_NETWORK=none "$WINE" "$net_test" --gtest_filter='WithNoNetwork.*'
    exit
fi
require_netns
scratch_start
before_cleanup=wine_stop
wine_start

echo "== the tests that need no network"
"$WINE" "$wake_test"

echo "== sends, on the test network"
listen 13 60
wine_here
LANWAKE_WINE_NETWORK=test "$WINE" "$net_test" --gtest_filter='OnTheTestNetwork.*'
wait "$listener" || { echo "FAILED: the wire got only: $(cat "$dir/wire")" >&2; exit 1; }

{
    echo listening
    packet_for 001eec0cd313
    packet_for 000000000000
    packet_for 010203040506
    for _ in $(seq 10); do packet_for 0a0b0c0d0e0f; done
} >"$dir/expected"
if ! diff "$dir/expected" "$dir/wire" >&2; then
    echo "FAILED: the wire differs from what was sent (above: - expected, + got)" >&2
    exit 1
fi
echo "the wire got the 13 datagrams sent, each 102 bytes to 255.255.255.255:32767"

echo "== sends, with no network"
listen 1 600
unshare -n "$0" --no-network "$wake_test" "$net_test" "$wire_listen"
sleep 1 # ample for a datagram to cross the veth
if [ "$(cat "$dir/wire")" != listening ]; then
    echo "FAILED: a send with no network reached the wire: $(cat "$dir/wire")" >&2
    exit 1
fi
echo "nothing reached the wire"
