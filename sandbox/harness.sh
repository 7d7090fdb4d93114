# SPDX-License-Identifier: MIT
# What every harness (with-xvfb.sh, with-sway.sh, with-gnome.sh,
# with-kwin.sh) is made of: a folder of its own, the servers it starts and
# waits for, the command it runs on them, and the way it ends, which is the
# same however it ends. Functions only; each harness sources it from its
# own folder.
#
#   require_tool TOOL PACKAGE  exits 77 (skipped), saying so, where TOOL is
#                              not installed
#   harness_start NAME         makes and sets $runtime: the harness's own
#                              folder (0700), in the caller's
#                              XDG_RUNTIME_DIR or in TMPDIR, which a
#                              compositor takes as its XDG_RUNTIME_DIR; and
#                              sets the traps: on exit, however it comes,
#                              the command and every server are stopped and
#                              $runtime is removed; INT, TERM and HUP end
#                              the harness (128 and the signal's number),
#                              and so that too
#   spawn LOG CMD...           runs CMD in the background, its output in
#                              $runtime/LOG, to be stopped on exit (the last
#                              started first); sets $pid
#   as_uid_1000 WHY            sets $as_user to a command line that runs a
#                              program as uid 1000 of a user namespace of its
#                              own, mapped onto the caller, where the caller
#                              is root (uid 0), which the compositor refuses
#                              or warns of (WHY); to nothing otherwise.
#                              Exits 77 where no such namespace can be had.
#   wait_ready PID CHECK...    waits until CHECK succeeds (returns 0) while
#                              process PID runs: returns 1 where it ended
#                              first (it is waited for), 2 where CHECK has
#                              not succeeded in $ready_seconds
#   await NAME PID CHECK...    the same, and the harness fails where NAME
#                              (process PID) did not start or did not answer
#   harness_failed MESSAGE     exits 1, saying so, with every log in $runtime
#   wayland_socket             the name of the Wayland socket in $runtime, or
#                              nothing
#   run_command NAME PID LOG CMD...
#                              runs CMD, then exits with its status; where
#                              the server (NAME, process PID) died under it,
#                              which is why its clients failed, says so with
#                              its LOG
#
# A server that is not installed is a reason to skip (77); one that is
# installed and does not start or answer is a failure (1), never a skip, so
# that a broken server never hides the tests it runs.
#
# A server has 30 s to answer, or LANWAKE_HARNESS_TIMEOUT seconds where
# that is set (tests/sandbox/harness-test.sh, whose stand-ins never answer,
# gives them 2).
ready_seconds=${LANWAKE_HARNESS_TIMEOUT:-30}

require_tool() {
    if ! command -v "$1" >/dev/null; then
        echo "SKIPPED: $1 (package $2) is not installed" >&2
        exit 77
    fi
}

harness_start() {
    runtime=$(mktemp -d "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/$1.XXXXXXXXXX")
    chmod 700 "$runtime"
    started=
    command_pid=
    trap harness_stop EXIT
    # A shell runs its EXIT trap when it exits, but a signal it does not
    # trap ends it there and then, without: so HUP, which a closed terminal
    # sends, is trapped as well as INT and TERM.
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Run on exit: the command first, where a signal ended the harness while it
# ran (it may take a while to clean up after itself, as a test does), then
# the servers, the last started first (a compositor before its buses). No
# signal interrupts that.
harness_stop() {
    trap '' HUP INT TERM
    # shellcheck disable=SC2086 # one word per process, or none
    [ -z "$command_pid" ] || stop_within 300 $command_pid
    # shellcheck disable=SC2086 # one word per process, or none
    stop_within 100 $started
    rm -rf "$runtime"
}

spawn() {
    log=$runtime/$1
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    started="$pid $started"
}

# stop_within TENTHS PID...: ends these processes, in the order given: each
# is sent TERM, and KILL where it is still there TENTHS tenths of a second
# later, and is waited for. Only what is still the harness's child: a
# process it has already waited for has given its pid back, and the system
# may have handed that pid to another program since.
stop_within() {
    stop_tenths=$1
    shift
    for stop_pid; do
        is_child "$stop_pid" || continue
        kill "$stop_pid" 2>/dev/null || true
        stop_waited=0
        while running "$stop_pid" && [ "$stop_waited" -lt $((stop_tenths * 5)) ]; do
            sleep 0.02
            stop_waited=$((stop_waited + 1))
        done
        ! running "$stop_pid" || kill -KILL "$stop_pid" 2>/dev/null || true
        wait "$stop_pid" 2>/dev/null || true
    done
}

# Whether process $1 is this shell's child: its parent, the field after the
# name (which may hold blanks and parentheses) and the state.
is_child() {
    [ "$(sed 's/.*) [^ ]* \([0-9]*\) .*/\1/' "/proc/$1/stat" 2>/dev/null)" = "$$" ]
}

# Whether process $1 runs (a zombie, which has ended, does not).
running() {
    run_state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null || true)
    [ -n "$run_state" ] && [ "$run_state" != Z ]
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

wait_ready() {
    ready_pid=$1
    shift
    ready_waited=0
    while ! "$@" 2>/dev/null; do
        if ! running "$ready_pid"; then
            wait "$ready_pid" 2>/dev/null || true
            return 1
        fi
        [ "$ready_waited" -lt $((ready_seconds * 10)) ] || return 2
        sleep 0.1
        ready_waited=$((ready_waited + 1))
    done
}

await() {
    await_name=$1
    shift
    await_status=0
    wait_ready "$@" || await_status=$?
    case $await_status in
    1) harness_failed "$await_name did not start" ;;
    2) harness_failed "$await_name started but did not answer in $ready_seconds s" ;;
    esac
}

harness_failed() {
    echo "FAILED: $*" >&2
    for log in "$runtime"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}" >&2; cat "$log" >&2; }
    done
    exit 1
}

wayland_socket() {
    socket_name=
    for candidate in "$runtime"/wayland-*; do
        case $candidate in *.lock) continue ;; esac
        [ -S "$candidate" ] && socket_name=${candidate##*/}
    done
    echo "$socket_name"
}

# The command runs in the background, so that the harness, waiting for it,
# hears a signal at once: a shell that runs a command in the foreground
# runs its traps only once that command has ended. A command in the
# background would have its input from /dev/null and INT and QUIT ignored:
# it keeps the harness's input (through descriptor 9; /dev/null where the
# harness has none) and has them back.
run_command() {
    server_name=$1
    server_pid=$2
    server_log=$3
    shift 3
    if [ -e "/proc/$$/fd/0" ]; then
        exec 9<&0
    else
        exec 9</dev/null
    fi
    env --default-signal=INT,QUIT "$@" <&9 9<&- &
    command_pid=$!
    exec 9<&-
    status=0
    wait "$command_pid" || status=$?
    command_pid=
    if ! running "$server_pid"; then
        echo "${0##*/}: $server_name ended while the command ran:" >&2
        cat "$server_log" >&2
    fi
    exit "$status"
}
