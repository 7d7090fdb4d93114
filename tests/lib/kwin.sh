# SPDX-License-Identifier: MIT
# Driving windows on the KWin of sandbox/with-kwin.sh, as a person would:
# keys and the pointer from KWin's fake-input protocol (kwin-input.py), the
# windows and the compositor's own actions from KWin scripts, loaded over
# D-Bus, which print what they find into KWin's log ($LANWAKE_KWIN_LOG).
# Functions only; needs python3 and dbus-send, and wait.sh and scratch.sh,
# started. The functions of tests/lib/sway.sh's header, and:
#
#   minimise_view ID       minimises window ID, as its title bar's button
#                          would
#   click_view ID X Y      a click of the left button at X, Y of window ID's
#                          client area
#   view_above ID ID2      whether window ID is stacked above window ID2
#   minimise_on_activation PID TITLE
#                          from now on, minimises each window of process
#                          PID titled TITLE in the moment KWin activates
#                          it, before its client has read that it has the
#                          keyboard
#   kwin_script [--keep]   runs the script on stdin in KWin and prints what
#                          it gives out(); the script has window(ID), the
#                          window of that id, and windows(), all of them.
#                          With --keep it stays loaded, and what it connects
#                          to KWin's signals goes on acting, until KWin ends
#
# KWin 5 (Debian 12) and KWin 6 (Debian 13) differ in the names scripts
# use (workspace.clientList and activeClient, then windowList and
# activeWindow) and in where a loaded script's D-Bus object is; both are
# taken as they come.

# KWin draws the title bars of a Plasma desktop with its Breeze decoration;
# without it, KWin 6 asks Qt to draw its own, inside the window's surface,
# and no place in the window is where a person would find it on Plasma.
require_driver_tools() {
    require_tools python3 dbus-send
    if grep -q 'Could not locate decoration plugin' "$LANWAKE_KWIN_LOG"; then
        echo "SKIPPED: KWin's Breeze decoration (package kwin-style-breeze) is not installed" >&2
        exit 77
    fi
    require_qt_wayland_plugin
}

kwin_call() {
    dbus-send --session --print-reply=literal --dest=org.kde.KWin "$@"
}

# Where KWin puts a loaded script's object, read once from a first script.
driver_start() {
    kwin_script_object=
    kwin_script >/dev/null <<'EOF'
out("ready");
EOF
    # A keyboard on the seat for the whole test, as a desktop has: the seat
    # has one while a fake-input client is there.
    start keyboard python3 "${lib:?}/kwin-input.py" -s 3600000
}

kwin_script_count=0
kwin_script() {
    kwin_keep=
    [ "${1:-}" != --keep ] || kwin_keep=1
    kwin_script_count=$((kwin_script_count + 1))
    # A name of its own for each script, even from subshells of the same
    # shell, which share the count.
    kwin_token=lanwake$(date +%s%N)$kwin_script_count
    kwin_file=${dir:?}/kwin-$kwin_token.js
    {
        echo "function out(text) { print(\"$kwin_token \" + text); }"
        echo 'function windows() { return workspace.windowList ? workspace.windowList() : workspace.clientList(); }'
        echo 'function active() { return workspace.windowList ? workspace.activeWindow : workspace.activeClient; }'
        echo 'function activate(w) { if (workspace.windowList) workspace.activeWindow = w; else workspace.activeClient = w; }'
        echo 'function window(id) { var all = windows(); for (var i = 0; i < all.length; i++) if (String(all[i].internalId) == id) return all[i]; return null; }'
        cat
        echo 'out("end");'
    } >"$kwin_file"
    kwin_id=$(kwin_call /Scripting org.kde.kwin.Scripting.loadScript string:"$kwin_file" string:"$kwin_token" | awk '{ print $2 }')
    if [ -z "$kwin_script_object" ]; then
        if kwin_call "/Scripting/Script$kwin_id" org.freedesktop.DBus.Introspectable.Introspect 2>/dev/null |
            grep -q org.kde.kwin.Script; then
            kwin_script_object=/Scripting/Script
        else
            kwin_script_object=/
        fi
    fi
    kwin_call "$kwin_script_object$kwin_id" org.kde.kwin.Script.run >/dev/null
    # KWin reads the file and runs it after the call returns, mostly within
    # a few milliseconds: looked for each 20 ms, up to 10 s.
    kwin_waited=0
    while ! grep -q "$kwin_token end" "$LANWAKE_KWIN_LOG"; do
        [ "$kwin_waited" -lt 500 ] || fail "KWin did not run a script: $(grep -F "$kwin_file" "$LANWAKE_KWIN_LOG")"
        sleep 0.02
        kwin_waited=$((kwin_waited + 1))
    done
    [ -n "$kwin_keep" ] || kwin_call /Scripting org.kde.kwin.Scripting.unloadScript string:"$kwin_token" >/dev/null
    rm -f "$kwin_file"
    sed -n "s/^.*$kwin_token //p" "$LANWAKE_KWIN_LOG" | grep -vx end || true
}

# Every window of a client, the client area's geometry; one line each, as
# sway.sh's views. KWin floats every window, and tells windows of the same
# title apart with a number after it ("Form1 <2>"), which is not the title.
views() {
    kwin_script <<'EOF'
var all = windows();
for (var i = 0; i < all.length; i++) {
    var w = all[i], g = w.clientGeometry || w.bufferGeometry;
    if (!w.pid || w.deleted) continue;
    out([w.internalId, w.pid, active() && String(active().internalId) == String(w.internalId) ? 1 : 0, w.minimized || w.hidden ? 0 : 1, 1,
         Math.round(g.x), Math.round(g.y), Math.round(g.width), Math.round(g.height),
         w.desktopFileName || w.resourceClass || "-", w.caption.replace(/ <[0-9]+>$/, "")].join(" "));
}
EOF
}

. "${lib:?}/views.sh"
. "${lib:?}/wayland.sh"

# Keys at a person's pace, as sway.sh's: each held 30 ms, 30 ms apart, and
# texts typed a character each 30 ms. Every run is the same keyboard of
# KWin's, whose keymap the windows already have: no key is lost to a new
# keymap, so none is sent first.
keys() { python3 "${lib:?}/kwin-input.py" -d 30 "$@"; }

# Runs a script on window ID ($1): the rest of the arguments, with w the
# window.
kwin_on() {
    echo "var w = window(\"$1\"); if (w) { $2 } else out(\"no window $1\");" | kwin_script
}
focus_view() { kwin_on "$1" 'activate(w);'; }
close_view() { kwin_on "$1" 'w.closeWindow();'; }
minimise_view() { kwin_on "$1" 'w.minimized = true;'; }
# The handler runs as KWin activates the window, before the client is told:
# the client reads the activation and the minimising together, as a client
# that is slow to read its events reads a window minimised a moment after it
# mapped. (KWin 5 names the signal clientActivated.)
minimise_on_activation() {
    kwin_script --keep >/dev/null <<EOF
var activated = workspace.windowActivated || workspace.clientActivated;
activated.connect(function (w) {
    if (w && w.pid == $1 && w.caption.replace(/ <[0-9]+>\$/, "") == "$2")
        w.minimized = true;
});
EOF
}
# KWin 5 tells no window that it is out of sight (xdg_toplevel's suspended
# state, which KWin 6 sends a minimised window): there a box minimised
# before lanwake read that it had the keyboard looks open and in view to
# lanwake, whose keys it then takes, as a box in view does. KWin 5 does not
# minimise a box so by itself; the row is KWin 6's.
driver_lacks() {
    case $1 in
    minimise-on-activation)
        major=$(dpkg-query -W -f='${Version}' kwin-wayland 2>/dev/null | sed -n 's/^\([0-9]*:\)\{0,1\}\([0-9]*\)\..*/\2/p')
        [ "${major:-0}" -ge 6 ] && return 1
        echo "KWin ${major:-?} tells no window that it is out of sight (xdg_toplevel's suspended state)"
        ;;
    close-shortcut) echo "KWin takes its shortcuts through Plasma's kglobalaccel, which is not there" ;;
    *) wayland_lacks "$1" ;;
    esac
}
# Marked as asking for attention: what KWin makes of an activation request
# it does not grant, and what lights up lanwake's task bar entry on Plasma.
urgent() { [ "$(kwin_on "$1" 'out(w.demandsAttention ? 1 : 0);')" = 1 ]; }
place_over() {
    kwin_on "$1" "var v = window(\"$2\"); var g = w.frameGeometry;
        w.frameGeometry = { x: v.frameGeometry.x, y: v.frameGeometry.y, width: g.width, height: g.height };"
}
view_above() {
    [ "$(kwin_on "$1" "var v = window(\"$2\"); out(v && w.stackingOrder > v.stackingOrder ? 1 : 0);")" = 1 ]
}

click_view() {
    kwin_at=$(views | awk -v id="$1" -v x="$2" -v y="$3" '$1 == id { print $6 + x, $7 + y }')
    [ -n "$kwin_at" ] || fail "no window $1 to click on"
    # shellcheck disable=SC2086 # two numbers
    python3 "${lib:?}/kwin-input.py" --move $kwin_at -s 30 --click
}
