#!/bin/sh
# SPDX-License-Identifier: MIT
# Captures what lanwake's sender puts on the wire with tshark, an independent
# decoder, and checks that it reads as a Wake-on-LAN packet for the address.
# Run it through in-netns.sh: usage: capture-test.sh WAKE_SEND
set -eu
wake_send=$1

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
require_netns
require_tools tshark
scratch_start

# tshark loads every dissector before it captures, which takes seconds on a
# busy machine, and even its "Capturing on" can come a moment before packets
# are seen. So send every half second until it has caught one (-c 1).
tshark -n -i lw1 -f 'udp port 32767' -c 1 -a duration:90 \
    -T fields -E separator=' ' -e ip.dst -e udp.dstport -e udp.length -e wol.sync -e wol.mac \
    >"$dir/fields" 2>"$dir/log" &
tshark_pid=$!
pids="$pids $tshark_pid"
while kill -0 "$tshark_pid" 2>/dev/null; do
    if grep -q "Capturing on" "$dir/log"; then
        "$wake_send" '  01:23:45:67:89:AB '
    fi
    sleep 0.5
done
wait "$tshark_pid" || { cat "$dir/log" >&2; exit 1; }

# tshark lists the address once for each of its sixteen copies.
macs=$(printf '01:23:45:67:89:ab,%.0s' $(seq 16))
expected="255.255.255.255 32767 110 ffffffffffff ${macs%,}"

actual=$(cat "$dir/fields")
if [ "$actual" != "$expected" ]; then
    echo "tshark decoded: '$actual'" >&2
    echo "expected:       '$expected'" >&2
    exit 1
fi
echo "tshark decoded one 102-byte Wake-on-LAN packet for 01:23:45:67:89:ab, sent to 255.255.255.255:32767"
