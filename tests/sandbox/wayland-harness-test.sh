#!/bin/sh
# SPDX-License-Identifier: MIT
# What the Wayland tests stand on tells a skip from a failure: with-sway.sh
# skips (77) only where sway is not installed, and fails where sway is there
# and broken, so that a broken compositor never hides the tests it runs;
# tests/lib/qt-wayland.sh skips only where Qt's Wayland plugin is missing.
# Each case runs against stand-ins for sway, swaymsg and qtpaths6 on a PATH
# of their own, so that no compositor runs.
# usage: wayland-harness-test.sh SANDBOX-FOLDER TESTS-LIB-FOLDER
set -eu
sandbox=$1
lib=$2

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# A folder of the tools with-sway.sh runs, and nothing else.
tools() {
    mkdir "$dir/$1"
    for tool in sh env mktemp chmod cat id unshare true sleep basename rm python3; do
        for folder in /usr/bin /bin; do
            if [ -x "$folder/$tool" ]; then
                ln -s "$folder/$tool" "$dir/$1/$tool"
                break
            fi
        done
    done
}
# A sway stand-in that makes the sockets named (ipc, wayland) in its
# XDG_RUNTIME_DIR and runs until it is stopped.
fake_sway() {
    cat >"$dir/$1/sway" <<EOF
#!/usr/bin/env python3
import os, socket, time
for kind in "$2".split():
    name = {"ipc": "sway-ipc.%d.sock" % os.getpid(), "wayland": "wayland-1"}[kind]
    socket.socket(socket.AF_UNIX).bind(os.path.join(os.environ["XDG_RUNTIME_DIR"], name))
time.sleep(60)
EOF
    printf '#!/bin/sh\nexit 0\n' >"$dir/$1/swaymsg"
    chmod +x "$dir/$1/sway" "$dir/$1/swaymsg"
}

# One row's result: $status against $expected, and $message among what
# $dir/$case.out holds; $1 names the row.
check() {
    if [ "$status" -ne "$expected" ] || ! grep -q -- "$message" "$dir/$case.out"; then
        fail "$1: status $status, not $expected with \"$message\":"
        cat "$dir/$case.out" >&2
    else
        echo "ok: $1: status $status, $(head -n 1 "$dir/$case.out")"
    fi
}

# -- with-sway.sh: case, expected status, and what its message must hold.
# The command exits 5 and says what it was given.
while read -r case expected message; do
    tools "$case"
    case $case in
    missing) ;;
    exits)
        printf '#!/bin/sh\necho cannot start >&2\nexit 1\n' >"$dir/$case/sway"
        printf '#!/bin/sh\nexit 1\n' >"$dir/$case/swaymsg"
        chmod +x "$dir/$case/sway" "$dir/$case/swaymsg"
        ;;
    no-socket) fake_sway "$case" ipc ;;
    works) fake_sway "$case" "ipc wayland" ;;
    esac
    status=0
    env PATH="$dir/$case" TMPDIR="$dir" XDG_RUNTIME_DIR="$dir" "$sandbox/with-sway.sh" \
        sh -c 'echo "command: $WAYLAND_DISPLAY ${DISPLAY:-no-x}"; exit 5' >"$dir/$case.out" 2>&1 || status=$?
    if [ "$case" = works ] && [ "$status" -eq 77 ]; then
        cat "$dir/$case.out" >&2 # as root, without a user namespace for sway
        exit 77
    fi
    check "with-sway.sh, sway $case"
done <<'TABLE'
missing 77 SKIPPED: sway (package sway) is not installed
exits 1 FAILED: sway did not start
no-socket 1 FAILED: sway answers but made no Wayland socket
works 5 command: wayland-1 no-x
TABLE
leftover=$(find "$dir" -maxdepth 1 -name 'sway.*')
[ -z "$leftover" ] || fail "with-sway.sh left its runtime folders: $leftover"

# -- require_qt_wayland_plugin: case, expected status, message.
mkdir -p "$dir/qt-with/platforms" "$dir/qt-without/platforms"
: >"$dir/qt-with/platforms/libqwayland-generic.so"
: >"$dir/qt-without/platforms/libqxcb.so"
for folder in qt-with qt-without; do
    mkdir "$dir/$folder/bin"
    printf '#!/bin/sh\necho %s\n' "$dir/$folder" >"$dir/$folder/bin/qtpaths6"
    chmod +x "$dir/$folder/bin/qtpaths6"
done
while read -r case expected message; do
    status=0
    env PATH="$dir/$case/bin:/usr/bin:/bin" sh -c '. "$1/qt-wayland.sh"; require_qt_wayland_plugin; echo went on' \
        sh "$lib" >"$dir/$case.out" 2>&1 || status=$?
    check "require_qt_wayland_plugin, $case"
done <<'TABLE'
qt-with 0 went on
qt-without 77 SKIPPED: Qt's Wayland plugin (package qt6-wayland) is not installed
TABLE
exit $failed
