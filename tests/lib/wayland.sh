# SPDX-License-Identifier: MIT
# What the Wayland compositors' libraries (tests/lib/sway.sh, gnome.sh,
# kwin.sh) share: lanwake as a native Wayland client, what its own log of
# Wayland requests tells, and what no Wayland client can be made to do.
# Functions only; each library sources this, and its require_driver_tools
# calls require_qt_wayland_plugin (tests/lib/qt-wayland.sh). child_window and
# attention_requests read the log of the lanwake started with
# $log_protocol in its environment, $dir/lanwake.log (tests/lib/desktop.sh).

# shellcheck disable=SC2034 # these two are desktop.sh's and the rows'
. "${lib:?}/qt-wayland.sh"

qt_platform=wayland
# shellcheck disable=SC2034
log_protocol=WAYLAND_DEBUG=1

settle_view() { :; }

# Whether the box belongs to Form1 (xdg_toplevel.set_parent), which a
# compositor keeps above it: child_window BOX WINDOW. Form1's toplevel is
# the first the log names, the box's the last one titled lanwake. An object
# is interface@id in Debian 12's libwayland's log, interface#id in Debian
# 13's.
# shellcheck disable=SC2154 # $dir is scratch.sh's
child_window() {
    wayland_form1=$(sed -n 's/.*-> xdg_surface[@#][0-9]*\.get_toplevel(new id \(xdg_toplevel[@#][0-9]*\)).*/\1/p' "$dir/lanwake.log" | head -n 1)
    wayland_box=$(sed -n 's/.*-> \(xdg_toplevel[@#][0-9]*\)\.set_title("lanwake").*/\1/p' "$dir/lanwake.log" | tail -n 1)
    [ -n "$wayland_box" ] && grep -q -- "-> $wayland_box\.set_parent($wayland_form1)" "$dir/lanwake.log"
}

# How many times lanwake asked for attention (xdg_activation_v1.activate)
# after line $1 of its log.
attention_requests() {
    tail -n +$(($1 + 1)) "$dir/lanwake.log" | grep -c -- '-> xdg_activation_v1[@#][0-9]*\.activate(' || true
}

# What a Wayland client cannot have done to it, whichever the compositor
# (the rows are X11's): wayland_lacks WHAT prints why, and fails for the
# rest, as a library's driver_lacks.
wayland_lacks() {
    case $1 in
    keep-keyboard) echo "a Wayland client cannot take the keyboard back from the compositor" ;;
    race-focus) echo "only the compositor gives a Wayland window the keyboard" ;;
    destroy | click-behind-destroy) echo "no other Wayland client can destroy lanwake's windows" ;;
    own-place) echo "a Wayland client does not place its windows: the compositor does" ;;
    plain-window) echo "no Wayland client here stands in for another program's plain window" ;;
    *) return 1 ;;
    esac
}
