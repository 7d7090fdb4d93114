#!/bin/sh
# SPDX-License-Identifier: MIT
# Waits until a window titled NAME shows on the X server named by DISPLAY,
# and prints its id:
#
#   wait-window.sh NAME SECONDS [PID]
#
# NAME is the whole title, matched exactly. With PID, only a window of that
# process counts, and the wait ends as soon as the process does. Exits 1
# when no such window showed within SECONDS or the process ended first, and
# 77 (skipped, to CTest) when xdotool is missing.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $(basename "$0") NAME SECONDS [PID]" >&2
    exit 2
fi
name=$1
seconds=$2
pid=${3:-}

if ! command -v xdotool >/dev/null; then
    echo "SKIPPED: xdotool is not installed" >&2
    exit 77
fi

# xdotool matches a regular expression: escape the title's special characters.
pattern="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"

# Whether process $pid still runs: a process that has ended but is not yet
# reaped by its parent is still there for kill -0; /proc says it is a zombie.
running() {
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

deadline=$(($(date +%s) + seconds))
while :; do
    if [ -n "$pid" ]; then
        window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$pattern" 2>/dev/null | head -n 1) || true
    else
        window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    fi
    if [ -n "$window" ]; then
        echo "$window"
        exit 0
    fi
    if [ -n "$pid" ] && ! running; then
        echo "$(basename "$0"): process $pid ended before a window named $name showed" >&2
        exit 1
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
        echo "$(basename "$0"): no window named $name showed within $seconds s" >&2
        exit 1
    fi
    sleep 0.1
done
