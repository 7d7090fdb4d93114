#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows build on a computer with two LANs, under Wine, in the namespace
# of in-netns.sh --lans, where this script makes its Wine prefix so that the
# prefix's server sends from here: first wake/ itself (its tests of
# OnTwoLans, with both wires watched), then lanwake.exe driven from the
# keyboard through the rows of tests/lib/lans.sh. Run it through
# in-netns.sh --lans and with-xvfb.sh:
# usage: lans-wine-test.sh LANWAKE.EXE WAKE_NET_TEST.EXE WIRE_LISTEN
set -eu
lanwake_exe=$1
net_test=$2
wire_listen=$3
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
. "$lib/wire.sh"
. "$lib/lans.sh"
require_netns
require_tools xdotool openbox ip
scratch_start
# Windows has no addresses with labels of their own (lw2:1). Wine 8 lists
# such a Linux address under no adapter, or at times as the first address
# of another one, which would send from it a second time out of lw2.
ip addr del 198.51.100.3/24 dev lw2
before_cleanup=wine_stop
wine_start

echo "== wake/ on two LANs"
listen 2 120 lw1
lan1=$listener
listen 2 120 lw3
lan2=$listener
LANWAKE_WINE_NETWORK=lans "$WINE" "$net_test" --gtest_filter='OnTwoLans.*'
for wire in lw1 lw3; do
    heard "$wire" || fail "nothing reached $wire"
done
stop_listening "$lan1" "$lan2"
for wire in lw1 lw3; do
    [ "$(cat "$dir/wire.$wire")" = "listening
$(packet_for 001eec0cd313)" ] || fail "$wire got: $(cat "$dir/wire.$wire")"
done
echo "one send put one packet on each LAN"

echo "== lanwake.exe on two LANs"
start_openbox
cp "$lanwake_exe" "$wine_dir/lanwake.exe"
"$WINE" "$wine_dir/lanwake.exe" >"$dir/lanwake.log" 2>&1 &
pids="$pids $!"
wait_window Form1 60
form1=$window
boxes() { xdotool search --onlyvisible --name '^lanwake$' 2>/dev/null || true; }
# The focus starts in the address box; Tab takes it to Send.
xdotool windowfocus --sync "$form1" key Tab
press_send() { xdotool windowfocus --sync "$form1" key space; }
lans_table
