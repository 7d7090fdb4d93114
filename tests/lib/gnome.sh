# SPDX-License-Identifier: MIT
# Driving windows on the gnome-shell of sandbox/with-gnome.sh, as a person
# would: keys and the pointer from a remote desktop session of mutter's, the
# windows and the compositor's own actions through the shell's Eval
# (gnome-shell.py). Functions only; needs Debian's python3 with its dbus
# module, and wait.sh and scratch.sh, started. The same functions as
# tests/lib/sway.sh (see there; gnome-shell lacks only
# minimise-on-activation), and:
#
#   minimise_view ID       minimises window ID, as its title bar's button
#                          would
#   click_view ID X Y      a click of the left button at X, Y of window ID's
#                          client area
#   gnome_eval JS          runs JS in the shell, printing what it gives, as
#                          JSON

gnome_py() { /usr/bin/python3 "${lib:?}/gnome-shell.py" "$@"; }

require_driver_tools() {
    if ! /usr/bin/python3 -c 'import dbus' 2>/dev/null; then
        echo "SKIPPED: Python's dbus module (package python3-dbus) is not installed" >&2
        exit 77
    fi
    require_qt_wayland_plugin
}

overview_hidden() { [ "$(gnome_eval Main.overview.visible)" = false ]; }

# The seat has a keyboard for the whole test, as a desktop has. It has none
# until the remote keyboard's first key, which no client gets: so a key that nothing takes (F24) comes first. And gnome-shell
# starts in the Overview, where no window takes the keyboard: Escape leaves
# it, as a person would.
# shellcheck disable=SC2154 # $dir is scratch.sh's
driver_start() {
    gnome_input=$dir/gnome-input.sock
    start gnome-input /usr/bin/python3 "$lib/gnome-shell.py" input "$gnome_input"
    within 100 test -S "$gnome_input" || fail "no remote desktop session on gnome-shell"
    keys -k F24
    overview_hidden || keys -k Escape
    within 50 overview_hidden || fail "gnome-shell stays in its Overview after Escape"
}

gnome_eval() { gnome_py eval "$1"; }

views() { gnome_py views; }

. "${lib:?}/views.sh"
. "${lib:?}/wayland.sh"

# Keys at a person's pace: each held 30 ms, 30 ms apart, as sway.sh's. The
# keyboard stays the same through the test, so no key is lost to a new one.
keys() { gnome_py keys "$gnome_input" "$@"; }

focus_view() { gnome_py focus "$1"; }
close_view() { gnome_py close "$1"; }
minimise_view() { gnome_py minimise "$1"; }
place_over() { gnome_py place-over "$1" "$2"; }
# Marked as asking for attention: what mutter makes of an activation request
# it does not grant, and what the shell's "is ready" notification shows.
# mutter marks only a window that another covers (one in full view needs no
# mark), hence place_over.
urgent() {
    [ "$(gnome_eval "global.display.list_all_windows().some(w => String(w.get_id()) === '$1' && w.demands_attention)")" = true ]
}
# The pointer moves by steps from where the shell says it is (a move to a
# point of the monitor needs a screen cast of it, and so PipeWire), and is
# seen there before the click.
click_view() { gnome_py click "$gnome_input" "$@"; }
# A handler on the shell's focus-window that minimises the window, as
# tests/lib/kwin.sh's does, minimised the notice in some runs and left it
# shown in others: no test can stand on it.
driver_lacks() {
    case $1 in
    minimise-on-activation) echo "gnome-shell minimises a window in the moment it gives it the focus only at times" ;;
    *) wayland_lacks "$1" ;;
    esac
}
