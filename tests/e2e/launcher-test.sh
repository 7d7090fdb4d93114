#!/bin/sh
# SPDX-License-Identifier: MIT
# The running window carries what desktops match it to its launcher by: its
# WM_CLASS is the desktop entry's StartupWMClass, and it has an icon
# (_NET_WM_ICON), the icon theme's where the theme has one, else the one
# built in. Run it through sandbox/in-netns.sh and sandbox/with-xvfb.sh:
# usage: launcher-test.sh LANWAKE DESKTOP_ENTRY
set -eu
lanwake=$1
entry=$2

. "$(dirname "$0")/common.sh"
require_tools xprop rsvg-convert

# Starts lanwake with the data folders given (where icon themes are looked
# up; none in a home of its own) and sets $window to its window.
launch() {
    start lanwake env HOME="$dir" XDG_DATA_HOME="$dir/empty" XDG_DATA_DIRS="$1" "$lanwake"
    wait_window Form1 20 "$pid"
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# Each icon in _NET_WM_ICON, one line each: its size, how many of its pixels
# are opaque (alpha 0xff), how many are the opaque blue of the icon's screen
# (#1e6fb8), and the most red any partly transparent pixel has.
icons() {
    xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | awk '
        { sub(/^[^=]*= /, ""); n = split($0, v, /, /)
          for (i = 1; i + 1 <= n; i += 2 + w * h) {
              w = v[i]; h = v[i + 1]; opaque = 0; blue = 0; red = 0
              for (p = i + 2; p < i + 2 + w * h; p++) {
                  alpha = int(v[p] / 16777216)
                  if (alpha == 255) opaque++
                  if (v[p] == 4280184760) blue++
                  if (alpha > 0 && alpha < 255 && int(v[p] / 65536) % 256 > red) red = int(v[p] / 65536) % 256
              }
              printf "%dx%d %d %d %d\n", w, h, opaque, blue, red
          } }'
}

# No icon theme at all: the icon built in, in the sizes title bars, task bars
# and window switchers show, up to 64 pixels.
mkdir "$dir/empty"
launch "$dir/empty"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$startup_class" ] || fail "$entry has no StartupWMClass"
# WM_CLASS is "instance", "class"; desktops match the class.
[ "$wm_class" = "\"lanwake\", \"$startup_class\"" ] ||
    fail "WM_CLASS is $wm_class; the desktop entry's StartupWMClass is $startup_class"
echo "WM_CLASS $wm_class matches StartupWMClass=$startup_class"
icons >"$dir/icons"
for size in 16 24 32 48 64; do
    line=$(grep "^${size}x${size} " "$dir/icons") ||
        fail "_NET_WM_ICON has no ${size}x${size} icon; it has: $(cat "$dir/icons")"
    set -- $line
    opaque=$2 blue=$3 red=$4
    # Not a blank square: the drawing covers a good part of it.
    [ "$opaque" -ge $((size * size / 8)) ] || fail "the ${size}x${size} icon is nearly blank ($opaque opaque pixels)"
    # Its colours as drawn: the channels in _NET_WM_ICON's order, and the
    # orange edges of the waves, partly transparent, as bright as the waves
    # themselves (0xf5 red), not darkened by alpha (the built-in pixels are
    # kept with their colour multiplied by alpha, which X must not be given).
    [ "$blue" -gt 0 ] || fail "the ${size}x${size} icon has none of the screen's blue (#1e6fb8)"
    [ "$red" -ge 240 ] || fail "the ${size}x${size} icon's partly transparent pixels are darkened (red at most $red)"
done
echo "built-in icon (size, opaque, screen blue, most red at the edges): $(tr '\n' ' ' <"$dir/icons")"
stop

# An icon theme that has lanwake's icon, plain red: the window shows it.
theme=$dir/share/icons/hicolor
mkdir -p "$theme/48x48/apps"
printf '[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Threshold\n' \
    >"$theme/index.theme"
echo '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><rect width="48" height="48" fill="#f00"/></svg>' |
    rsvg-convert -o "$theme/48x48/apps/$(basename "$entry" .desktop).png"
launch "$dir/share"
# lanwake asks the theme once its event loop runs: the icon changes soon
# after the window shows. 48 x 48, the first pixel opaque red: 0xffff0000.
first=
for _ in $(seq 100); do
    first=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON |
        sed -n 's/^[^=]*= \([0-9]*, [0-9]*, [0-9]*\),.*/\1/p')
    [ "$first" != "48, 48, 4294901760" ] || break
    sleep 0.1
done
[ "$first" = "48, 48, 4294901760" ] || fail "with the theme's icon, _NET_WM_ICON starts $first"
echo "the icon theme's icon is the window's icon"
stop
