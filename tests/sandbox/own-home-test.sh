#!/bin/sh
# SPDX-License-Identifier: MIT
# What a program under test sees of its caller, started as the tests start
# them (own-home.sh, in-netns.sh, with-xvfb.sh) from a terminal on a desktop:
# none of that desktop's session, a home and XDG folders of its own, which
# are gone afterwards, and the caller's home untouched.
# usage: own-home-test.sh SANDBOX-FOLDER
set -eu
sandbox=$1

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM HUP
caller=$dir/caller-home
mkdir "$caller" "$dir/caller-run"

# The program: records what it sees, and writes where programs keep their
# caches, settings and logs.
cat >"$dir/probe" <<'PROBE'
#!/bin/sh
set -eu
env >"$1/seen"
stat -c %a "$XDG_RUNTIME_DIR" >"$1/runtime-mode"
for folder in "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"; do
    mkdir -p "$folder/probe" && echo written >"$folder/probe/file"
done
PROBE
chmod +x "$dir/probe"

status=0
env DISPLAY=:99 WAYLAND_DISPLAY=wayland-99 DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/caller-bus" \
    AT_SPI_BUS_ADDRESS="unix:path=$dir/caller-a11y" SESSION_MANAGER="local/caller:@/tmp/.ICE-unix/99" \
    XAUTHORITY="$caller/.Xauthority" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
    DESKTOP_SESSION=gnome XDG_SESSION_DESKTOP=gnome \
    HOME="$caller" XDG_CONFIG_HOME="$caller/.config" XDG_CACHE_HOME="$caller/.cache" \
    XDG_DATA_HOME="$caller/.local/share" XDG_STATE_HOME="$caller/.local/state" XDG_RUNTIME_DIR="$dir/caller-run" \
    "$sandbox/own-home.sh" "$sandbox/in-netns.sh" "$sandbox/with-xvfb.sh" "$dir/probe" "$dir" || status=$?
[ "$status" -ne 77 ] || exit 77
[ "$status" -eq 0 ] || { echo "FAILED: the probe failed ($status)" >&2; exit 1; }

failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
seen() { sed -n "s/^$1=//p" "$dir/seen"; }

for name in WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER XAUTHORITY \
    XDG_CURRENT_DESKTOP XDG_SESSION_TYPE DESKTOP_SESSION XDG_SESSION_DESKTOP; do
    ! grep -q "^$name=" "$dir/seen" || fail "the caller's $name reached the program: $(seen "$name")"
done
display=$(seen DISPLAY)
case $display in
:99 | "") fail "the program's DISPLAY is \"$display\", not its own X server's" ;;
esac

home=$(seen HOME)
scratch=$(dirname "$home")
case $home in "$caller"* | "") fail "the program's HOME is \"$home\"" ;; esac
for name in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR; do
    value=$(seen "$name")
    case $value in
    "$scratch"/*) ;;
    *) fail "the program's $name is \"$value\", outside its scratch folder $scratch" ;;
    esac
done
[ "$(cat "$dir/runtime-mode")" = 700 ] || fail "XDG_RUNTIME_DIR is not private: mode $(cat "$dir/runtime-mode")"
[ ! -e "$scratch" ] || fail "the scratch folder $scratch is still there"
left=$(find "$caller" "$dir/caller-run" -mindepth 1)
[ -z "$left" ] || fail "the caller's folders gained: $left"
[ "$failed" -eq 0 ] && echo "the program saw its own home and X server, nothing of the caller's session"
exit "$failed"
