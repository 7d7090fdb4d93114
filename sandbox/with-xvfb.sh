#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to an Xvfb server of its own, on the first
# free display number from :10, and stops that server afterwards. Exits with
# the command's status; 77 (skipped), with the reason, where Xvfb or
# xdpyinfo is not installed; 1 where Xvfb is there and fails: it does not
# start or takes no client in 30 s. A broken server is a failure, never a
# skip.
#
#   with-xvfb.sh CMD...
#
# Programs under test that send must still run in a network namespace: put
# this script inside sandbox/in-netns.sh, not the other way round, so that
# the server and its clients share the namespace (and its abstract sockets).
set -eu
. "${0%/*}/harness.sh"

require_tool Xvfb xvfb
require_tool xdpyinfo x11-utils

harness_start xvfb

# Each server listens on its abstract socket alone (-nolisten unix), which
# belongs to this network namespace: the socket file in /tmp/.X11-unix is
# shared by every namespace, and a server in another one (a test running in
# parallel) that took or freed the same display number would take or delete
# it from under us.
#
# The display number must still be unique on the machine, not only in the
# namespace: Xvfb compiles its keymap into a file named after it
# (/var/lib/xkb/server-N.xkm) at start and at every reset, and two servers
# on the same number break each other's keyboard, which is fatal. Xvfb's
# lock file (/tmp/.XN-lock, shared by all namespaces) turns away a number
# that another server holds: then the next is tried. -displayfd would skip
# that lock (and pick :0 in every fresh namespace), so it is not used; the
# server is ready once a client gets through.
#
# -noreset: by default the server resets whenever its last client leaves,
# and a client that connects during the reset is turned away ("unable to
# open display"). The readiness check below is such a short-lived client,
# and a test may start the program under test several times in a row:
# each of them could find the server resetting.
answers() {
    DISPLAY=:$display xdpyinfo >/dev/null 2>&1
}
display=10
while :; do
    # 24-bit colour, as on an ordinary desktop.
    spawn xvfb.log Xvfb ":$display" -noreset -nolisten tcp -nolisten unix -screen 0 1280x800x24
    xvfb_pid=$pid
    result=0
    wait_ready "$xvfb_pid" answers || result=$?
    [ "$result" -ne 0 ] || break
    [ "$result" -ne 2 ] || harness_failed "Xvfb on :$display started but did not answer in $ready_seconds s"
    # Another server holds the number (its lock, or its socket here): next.
    if ! grep -q -e "already active" -e "lock file" -e "listening sockets" "$runtime/xvfb.log" ||
        [ "$display" -ge 200 ]; then
        harness_failed "Xvfb did not start"
    fi
    display=$((display + 1))
done

run_command "Xvfb on :$display" "$xvfb_pid" "$runtime/xvfb.log" env DISPLAY=":$display" "$@"
