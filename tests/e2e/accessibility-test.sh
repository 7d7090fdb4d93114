#!/bin/sh
# SPDX-License-Identifier: MIT
# The real lanwake read and driven through the accessibility bus (AT-SPI), as
# a screen reader would: accessibility-test.py, in a D-Bus session of its own,
# where the bus and its registry start on demand. Run it through
# sandbox/in-netns.sh and sandbox/with-xvfb.sh (or sandbox/with-sway.sh, for
# the window as a native Wayland client): repeat mode sends.
# usage: accessibility-test.sh LANWAKE
set -eu
lanwake=$1

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/qt-wayland.sh"
. "$lib/require.sh"
require_netns
require_tools dbus-run-session /usr/libexec/at-spi-bus-launcher
# On a Wayland compositor alone, the window is a native Wayland client.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ]; then
    require_qt_wayland_plugin
fi
# Debian's python3, where python3-pyatspi puts its module.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIPPED: pyatspi (package python3-pyatspi) is not installed" >&2
    exit 77
fi

exec dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/accessibility-test.py" "$lanwake"
