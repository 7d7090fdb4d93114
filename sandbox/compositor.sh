# SPDX-License-Identifier: MIT
# What the Wayland harnesses (with-sway.sh, with-gnome.sh, with-kwin.sh)
# share. Functions only; each harness sources it from its own folder.
#
#   require_tool TOOL PACKAGE  exits 77 (skipped), saying so, where TOOL is
#                              not installed
#   runtime_dir NAME           makes and sets $runtime: the compositor's own
#                              XDG_RUNTIME_DIR (0700), in the caller's
#                              XDG_RUNTIME_DIR or in TMPDIR
#   as_uid_1000 WHY            sets $as_user to a command line that runs a
#                              program as uid 1000 of a user namespace of its
#                              own, mapped onto the caller, where the caller
#                              is root (uid 0), which the compositor refuses
#                              or warns of (WHY); to nothing otherwise.
#                              Exits 77 where no such namespace can be had.
#   stop PID...                ends these processes, in the order given, and
#                              waits for each
#   wayland_socket             the name of the Wayland socket in $runtime, or
#                              nothing
#   run_client NAME PID LOG [VAR=VALUE...] CMD...
#                              runs CMD with these variables and no DISPLAY,
#                              then exits with its status; where the
#                              compositor (NAME, process PID) died under it,
#                              which is why its clients failed, says so with
#                              its LOG

require_tool() {
    if ! command -v "$1" >/dev/null; then
        echo "SKIPPED: $1 (package $2) is not installed" >&2
        exit 77
    fi
}

runtime_dir() {
    runtime=$(mktemp -d "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/$1.XXXXXXXXXX")
    chmod 700 "$runtime"
}

as_uid_1000() {
    as_user=
    [ "$(id -u)" -eq 0 ] || return 0
    if ! why=$(unshare --user --map-user=1000 --map-group=1000 true 2>&1); then
        echo "SKIPPED: $1, and no user namespace can map another uid: $why" >&2
        exit 77
    fi
    as_user="unshare --user --map-user=1000 --map-group=1000"
}

stop() {
    for pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

wayland_socket() {
    socket_name=
    for candidate in "$runtime"/wayland-*; do
        case $candidate in *.lock) continue ;; esac
        [ -S "$candidate" ] && socket_name=${candidate##*/}
    done
    echo "$socket_name"
}

run_client() {
    client_of=$1
    client_pid=$2
    client_log=$3
    shift 3
    status=0
    env -u DISPLAY "$@" || status=$?
    if ! kill -0 "$client_pid" 2>/dev/null; then
        echo "${0##*/}: $client_of ended while the command ran:" >&2
        cat "$client_log" >&2
    fi
    exit "$status"
}
