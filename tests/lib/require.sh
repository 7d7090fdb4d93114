# SPDX-License-Identifier: MIT
# What a test script needs before it starts: the namespace of
# sandbox/in-netns.sh, a mount namespace of its own, and the tools it runs.
# Functions only: the script that sources this calls them.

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

# Runs the script again, with the arguments that follow, in a mount namespace
# of its own, where what it mounts or hides is seen by it alone; returns at
# once when already there. Skips (exit 77) where no such namespace can be
# made. $1 says what the namespace is for, for the message.
require_own_mounts() {
    purpose=$1
    shift
    [ "${LANWAKE_OWN_MOUNTS:-}" != 1 ] || return 0
    if ! command -v unshare >/dev/null; then
        echo "SKIPPED: unshare (util-linux) is needed $purpose" >&2
        exit 77
    fi
    if ! why=$(unshare -rm true 2>&1); then
        echo "SKIPPED: cannot create a mount namespace: $why" >&2
        exit 77
    fi
    LANWAKE_OWN_MOUNTS=1 exec unshare -rm "$0" "$@"
}
