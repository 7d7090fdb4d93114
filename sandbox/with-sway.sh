#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command on a Wayland compositor of its own: a headless sway (no
# screen, no input devices, no Xwayland) with a 1280x800 output, its own
# configuration and its own XDG_RUNTIME_DIR, made in the caller's
# XDG_RUNTIME_DIR (own-home.sh's scratch one) or in TMPDIR. The command gets
# WAYLAND_DISPLAY, SWAYSOCK (for swaymsg), that XDG_RUNTIME_DIR and
# LANWAKE_COMPOSITOR=sway (tests/lib/sway.sh drives it), and no DISPLAY.
# Exits with the command's status; 77 (skipped), with the reason,
# where sway is not installed or cannot be had (as root, without a user
# namespace); 1 where sway is there and fails: it does not start, takes no
# client in 30 s or makes no Wayland socket. A broken compositor is a
# failure, never a skip.
#
#   with-sway.sh CMD...
#
# Put it inside sandbox/in-netns.sh, as with-xvfb.sh: the compositor and its
# clients then share the namespace.
#
# sway refuses to run as root (uid 0). There it runs in a user namespace of
# its own in which it is uid 1000, mapped onto the caller: it still runs as
# the caller, in the caller's network namespace, and its sockets are the
# caller's files.
set -eu
. "${0%/*}/harness.sh"

require_tool sway sway
require_tool swaymsg sway

harness_start sway

# The output is as large as the Xvfb screen the X tests use. Nothing but the
# compositor's own: no bar, no wallpaper, no Xwayland, no idle daemon.
cat >"$runtime/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 mode 1280x800 position 0 0
CONFIG

as_uid_1000 "sway refuses root"

# No GPU here: wlroots draws with pixman.
# shellcheck disable=SC2086 # $as_user is a command line or nothing
spawn sway.log env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    $as_user sway --config "$runtime/config"
sway_pid=$pid

# Ready once its IPC answers; its Wayland socket is there by then.
answers() {
    socket=
    for candidate in "$runtime"/sway-ipc.*.sock; do
        [ -S "$candidate" ] && socket=$candidate
    done
    [ -n "$socket" ] && SWAYSOCK=$socket swaymsg -t get_version >/dev/null 2>&1
}
await sway "$sway_pid" answers
display=$(wayland_socket)
[ -n "$display" ] || harness_failed "sway answers but made no Wayland socket"

run_command sway "$sway_pid" "$runtime/sway.log" env -u DISPLAY \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" SWAYSOCK="$socket" LANWAKE_COMPOSITOR=sway "$@"
