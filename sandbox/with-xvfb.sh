#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to an Xvfb server of its own, on the first
# free display number from :10, and stops that server afterwards. Exits with
# the command's status, or 77 (skipped) when Xvfb is missing or will not start.
#
#   with-xvfb.sh CMD...
#
# Programs under test that send must still run in a network namespace: put
# this script inside sandbox/in-netns.sh, not the other way round, so that
# the server and its clients share the namespace (and its abstract sockets).
set -eu

if ! command -v Xvfb >/dev/null || ! command -v xdpyinfo >/dev/null; then
    echo "SKIPPED: Xvfb (package xvfb) and xdpyinfo (package x11-utils) are needed" >&2
    exit 77
fi

dir=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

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
ready() {
    DISPLAY=:$display xdpyinfo >/dev/null 2>&1
}
display=10
while :; do
    # 24-bit colour, as on an ordinary desktop.
    Xvfb ":$display" -noreset -nolisten tcp -nolisten unix -screen 0 1280x800x24 2>"$dir/log" &
    xvfb_pid=$!
    waited=0
    until ready; do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if [ "$waited" -ge 300 ]; then
            echo "SKIPPED: Xvfb on :$display takes no client in 30 s:" >&2
            cat "$dir/log" >&2
            exit 77
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    # Still running: the loop ended because a client got through.
    kill -0 "$xvfb_pid" 2>/dev/null && break
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    # Another server holds the number (its lock, or its socket here): next.
    if ! grep -q -e "already active" -e "lock file" -e "listening sockets" "$dir/log" ||
        [ "$display" -ge 200 ]; then
        echo "SKIPPED: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 77
    fi
    display=$((display + 1))
done

status=0
DISPLAY=:$display "$@" || status=$?
# A server that died under the command is why its clients failed: say so.
if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb on :$display ended while the command ran:" >&2
    cat "$dir/log" >&2
fi
exit "$status"
