#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command with DISPLAY set to an Xvfb server of its own, on the first
# free display number, and stops that server afterwards. Exits with the
# command's status, or 77 (skipped) when Xvfb is missing or will not start.
#
#   with-xvfb.sh CMD...
#
# Programs under test that send must still run in a network namespace: put
# this script inside sandbox/in-netns.sh, not the other way round, so that
# the server and its clients share the namespace (and its abstract sockets).
set -eu

if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb (package xvfb) is not installed" >&2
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
trap 'exit 130' INT TERM

# -displayfd: Xvfb picks a free display and writes its number once it
# accepts connections. 24-bit colour, as on an ordinary desktop.
# -nolisten unix: clients reach it through its abstract socket alone, which
# belongs to this network namespace. The socket file in /tmp/.X11-unix is
# shared by every namespace, and a server in another one (a test running in
# parallel) that takes or frees the same display number would take or delete
# it from under us.
Xvfb -displayfd 3 -nolisten tcp -nolisten unix -screen 0 1280x800x24 3>"$dir/display" 2>"$dir/log" &
xvfb_pid=$!

# Ready once Xvfb has named its display and, where xdpyinfo is there to ask,
# a client really gets through: the number comes as soon as Xvfb listens,
# and a first connection right then was seen to fail, once in a while, on a
# loaded machine.
ready() {
    [ -s "$dir/display" ] || return 1
    ! command -v xdpyinfo >/dev/null || DISPLAY=:$(cat "$dir/display") xdpyinfo >/dev/null 2>&1
}
waited=0
until ready; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$waited" -ge 300 ]; then
        echo "SKIPPED: Xvfb did not start, or takes no client:" >&2
        cat "$dir/log" >&2
        exit 77
    fi
    sleep 0.1
    waited=$((waited + 1))
done

status=0
DISPLAY=:$(cat "$dir/display") "$@" || status=$?
exit "$status"
