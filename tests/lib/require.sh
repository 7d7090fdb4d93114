# SPDX-License-Identifier: MIT
# What a test script needs before it starts: the namespace of
# sandbox/in-netns.sh, and the tools it runs. Functions only: the script
# that sources this calls them.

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
