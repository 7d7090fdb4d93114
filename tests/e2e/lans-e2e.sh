#!/bin/sh
# SPDX-License-Identifier: MIT
# The real lanwake on a computer with two LANs, driven from the keyboard as a
# user would, with both wires watched: one press of Send puts one magic
# packet on each LAN whether a VPN, the first LAN or nothing holds the default
# route, and shows no box; with every LAN down there is no route, and the
# error box shows. Run it through sandbox/in-netns.sh --lans and
# sandbox/with-xvfb.sh: usage: lans-e2e.sh LANWAKE WIRE_LISTEN
set -eu
lanwake=$1
wire_listen=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wire.sh"
. "$lib/lans.sh"
require_netns
require_tools xdotool openbox ip
scratch_start
start_openbox

start lanwake "$lanwake"
lanwake_pid=$pid
wait_window Form1 20 "$lanwake_pid"
form1=$window
boxes() { xdotool search --onlyvisible --all --pid "$lanwake_pid" --name '^lanwake$' 2>/dev/null || true; }

# The focus starts in the address box; Tab takes it to Send.
xdotool windowactivate --sync "$form1" key Tab
press_send() { xdotool windowactivate --sync "$form1" key space; }

lans_table
