# SPDX-License-Identifier: MIT
# Sourced by the test scripts that in-netns.sh runs.

# Stops unless this shell runs inside the namespace in-netns.sh makes.
require_netns() {
    if [ "${LANWAKE_IN_NETNS:-}" != 1 ]; then
        echo "$(basename "$0"): run me through sandbox/in-netns.sh" >&2
        exit 2
    fi
}

# Skips (exit 77, which CTest reports as skipped) unless every tool is there.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed" >&2
            exit 77
        fi
    done
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
within() {
    tenths=$1
    shift
    while ! "$@" 2>/dev/null; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

# Waits up to $1 tenths of a second for a window manager to manage the
# screen: it marks the root window (_NET_SUPPORTING_WM_CHECK) once it does.
window_manager_within() {
    within "$1" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
}
