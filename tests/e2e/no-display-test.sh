#!/bin/sh
# SPDX-License-Identifier: MIT
# Without a display lanwake says so in one line and exits with status 1.
# Run it through sandbox/in-netns.sh: usage: no-display-test.sh LANWAKE
set -u
lanwake=$1
status=0

. "$(dirname "$0")/../netns/require.sh"
require_netns

check() { # description, expected line, then the environment to run in
    description=$1
    expected=$2
    shift 2
    output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" "$lanwake" 2>&1)
    code=$?
    if [ "$code" -ne 1 ] || [ "$output" != "$expected" ]; then
        echo "FAILED ($description): exit $code, output:" >&2
        printf '%s\n' "$output" >&2
        status=1
    else
        echo "ok ($description): $output"
    fi
}

check "DISPLAY unset" "lanwake: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set" -u DISPLAY
check "no X server" "lanwake: cannot open a display: could not connect to display :9876" DISPLAY=:9876
exit $status
