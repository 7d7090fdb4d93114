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

# Starts openbox, its output in the file $1, and waits until it manages the
# screen; sets $wm_pid. In full runs an openbox now and then never took the
# screen, where one started again at once did. That was most likely a server
# reset turning its connection away, or two servers sharing a display
# number (both since mended in sandbox/with-xvfb.sh); it still gets three
# tries of 20 s. Returns 1, with openbox's output, when none took it.
start_window_manager() {
    for _ in 1 2 3; do
        openbox --sm-disable >>"$1" 2>&1 &
        wm_pid=$!
        window_manager_within 200 && return 0
        echo "openbox (pid $wm_pid) did not take the screen within 20 s" >>"$1"
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    done
    cat "$1" >&2
    return 1
}
