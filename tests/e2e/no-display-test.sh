#!/bin/sh
# SPDX-License-Identifier: MIT
# Without a display lanwake says so in one line and exits with status 1.
# Where only a Wayland display is set and Qt lacks its Wayland plugin, the
# line names the package that brings it.
# Run it through sandbox/in-netns.sh: usage: no-display-test.sh LANWAKE
set -u
lanwake=$1
status=0

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/qt-wayland.sh"
. "$lib/require.sh"
. "$lib/scratch.sh"
require_netns
plugins=$(qt_plugins) || plugins=
# Where Qt's Wayland plugin is installed, this script hides it from lanwake
# in a mount namespace of its own, to see the line it gives without it.
if qt_wayland_plugin_installed; then
    require_own_mounts "to hide Qt's Wayland plugin" "$@"
fi
scratch_start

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

# Only a Wayland display, and no Wayland plugin for Qt: the line names the
# package that brings it. A folder that holds one turns the hint off.
mkdir "$dir/platforms"
: >"$dir/platforms/libqwayland-generic.so"
if qt_wayland_plugin_installed; then
    # Qt's platform plugins less the Wayland ones, in the plugins' place.
    mkdir "$dir/installed-platforms"
    for plugin in "$plugins"/platforms/*; do
        case $plugin in */libqwayland-*) ;; *) cp "$plugin" "$dir/installed-platforms/" ;; esac
    done
    mount --bind "$dir/installed-platforms" "$plugins/platforms" ||
        { echo "FAILED: cannot hide Qt's Wayland plugin" >&2; exit 1; }
fi
if [ -z "$plugins" ]; then
    echo "SKIPPED (only Wayland): qtpaths6 cannot say where Qt's plugins are" >&2
else
    check "only Wayland, no plugin" \
        "lanwake: cannot open a display: only a Wayland display is set and Qt's Wayland plugin is missing; install qt6-wayland" \
        -u DISPLAY WAYLAND_DISPLAY=lanwake-test-none
    output=$(env -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY=lanwake-test-none QT_PLUGIN_PATH="$dir" "$lanwake" 2>&1)
    case $output in
    *qt6-wayland*)
        echo "FAILED (only Wayland, a plugin found): $output" >&2
        status=1
        ;;
    *) echo "ok (only Wayland, a plugin found): $output" ;;
    esac
fi
exit $status
