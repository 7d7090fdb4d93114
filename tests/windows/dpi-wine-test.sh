#!/bin/sh
# lanwake.exe under Wine at 96, 120, 144 and 192 DPI (the prefix's
# LogPixels, what Windows' scaling of 100, 125, 150 and 200 % sets): at 96
# DPI the window has exactly the places of its table; at the others the
# client area and every control are those places scaled, the window is
# moved just enough to stay on the 1280x800 screen, the controls draw the
# table's font scaled, and every text they can show fits them. Screenshots
# of the client area (form1-at-DPI.png, in the folder it runs in; without a
# window manager nobody draws the frame) are left for a person to judge
# where xwd and netpbm are installed. Run it through in-netns.sh and
# with-xvfb.sh.
# usage: dpi-wine-test.sh LANWAKE.EXE WINPROBE.EXE
set -eu
lanwake_exe=$1
winprobe=$2
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
require_netns
require_tools xdotool
scratch_start
before_cleanup=wine_stop

wine_start
probe() { wine_read "$winprobe" "$@"; }

# The table at 96 DPI: Form1's place, and each control's id and place.
form_left=470
form_top=289
controls_96='101 8 8 201 21
102 224 8 89 65
103 8 48 89 25
104 120 48 89 21'
screen_width=1280
screen_height=800

# A length at DPI $2, rounded to the nearest pixel as MulDiv rounds.
scaled() { echo $((($1 * $2 + 48) / 96)); }
# Where a span of length $2 wanted at $1 lies within [0, $3).
fit() {
    at=$1
    [ $((at + $2)) -le "$3" ] || at=$(($3 - $2))
    [ "$at" -ge 0 ] || at=0
    echo "$at"
}
field() { printf '%s\n' "$1" | cut -f "$2"; }

client_96=
for dpi in 96 120 144 192; do
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        fail "cannot set LogPixels to $dpi"
    # Windows takes a new DPI for the session and its monitors as the user
    # signs in again; Wine 10 likewise gives each monitor its DPI only as
    # the session starts (a window that follows its monitor's DPI stayed at
    # 96, and looked 1.25 times larger to the probe, which follows the
    # system's). So a new session starts at each DPI, as after signing in.
    wine_restart
    # Each Wine process reads LogPixels once, as it starts, and a process
    # started right after the change may still get the value before it (the
    # probe's own reading is the one compared). A start at another DPI than
    # asked says nothing of lanwake's layout, so it is tried again, twice at
    # most; the program is judged only at the DPI asked for.
    tries=0
    while :; do
        "$WINE" "$lanwake_exe" >"$dir/lanwake.log" 2>&1 &
        lanwake=$!
        pids="$pids $lanwake"
        wait_window Form1 60
        drawn=$(probe dpi)
        [ "$drawn" != "$dpi" ] || break
        tries=$((tries + 1))
        [ "$tries" -le 2 ] || fail "Form1 is drawn at $drawn DPI, not $dpi"
        echo "Form1 started at $drawn DPI, not $dpi: starting it again" >&2
        "$WINE" "$winprobe" close
        wait "$lanwake" || true
        sleep 1
    done

    # The window: at 96 DPI the table's outer rectangle; at any other DPI
    # its client area scaled, with the frame Wine draws at that DPI, at the
    # table's place scaled, moved onto the screen where it would leave it.
    form=$(probe form)
    width=$(field "$form" 4)
    height=$(field "$form" 5)
    client="$(field "$form" 9) $(field "$form" 10)"
    if [ "$dpi" = 96 ]; then
        [ "$(field "$form" 2-5)" = "470	289	374	119" ] || fail "Form1 at 96 DPI: $form"
        client_96=$client
    else
        expected="$(scaled "${client_96% *}" "$dpi") $(scaled "${client_96#* }" "$dpi")"
        [ "$client" = "$expected" ] || fail "client area at $dpi DPI: $client, expected $expected ($form)"
    fi
    expected="$(fit "$(scaled $form_left "$dpi")" "$width" $screen_width) $(fit "$(scaled $form_top "$dpi")" "$height" $screen_height)"
    [ "$(field "$form" 2) $(field "$form" 3)" = "$expected" ] || fail "Form1 at $dpi DPI is at $form, expected $expected"

    # The controls: the table's places, scaled.
    printf '%s\n' "$controls_96" | while read -r id left top w h; do
        printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$(scaled "$left" "$dpi")" "$(scaled "$top" "$dpi")" \
            "$(scaled "$w" "$dpi")" "$(scaled "$h" "$dpi")"
    done >"$dir/controls.expected"
    controls=$(probe controls) || fail "winprobe could not read the controls at $dpi DPI"
    printf '%s\n' "$controls" | cut -f 1,3-6 >"$dir/controls"
    diff "$dir/controls.expected" "$dir/controls" >&2 || fail "the controls at $dpi DPI differ (- expected, + got)"

    # The font: the edits draw their texts in the table's font at this DPI.
    for id in 101 104; do
        font=$(probe font "$id")
        [ "$(field "$font" 3)" = "$(field "$font" 4)" ] ||
            fail "control $id at $dpi DPI draws its text $(field "$font" 3) pixels wide, in the table's font $(field "$font" 4)"
    done

    # Every text each control can show fits it: the widest address, the
    # longest period, the button's three captions.
    fits=
    for case in '101 00-1e-ec-0c-d3-13' '101 00:1E:EC:0C:D3:13' '103 CheckBox1' '104 86400000' \
        '102 Send' '102 Start' '102 Stop'; do
        # shellcheck disable=SC2086 # the id and the text, as two words
        fit_line=$(probe fits $case)
        need_w=$(field "$fit_line" 3)
        need_h=$(field "$fit_line" 4)
        room_w=$(field "$fit_line" 5)
        room_h=$(field "$fit_line" 6)
        [ "$need_w" -le "$room_w" ] && [ "$need_h" -le "$room_h" ] ||
            fail "at $dpi DPI \"${case#* }\" needs ${need_w}x$need_h, control ${case%% *} has ${room_w}x$room_h"
        fits="$fits ${case#* } ${need_w}x$need_h/${room_w}x$room_h,"
    done

    if command -v xwd >/dev/null && command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null; then
        xwd -root -silent | xwdtopnm 2>/dev/null |
            pnmcut -left "$(field "$form" 7)" -top "$(field "$form" 8)" -width "$(field "$form" 9)" \
                -height "$(field "$form" 10)" |
            pnmtopng >"form1-at-$dpi.png"
        shot="; screenshot of the client area $(pwd)/form1-at-$dpi.png"
    else
        shot="; no screenshot (xwd and netpbm are not installed)"
    fi
    echo "$dpi DPI: Form1 ${width}x$height at $(field "$form" 2),$(field "$form" 3), client area $(echo "$client" | tr ' ' x); text needs/room:${fits%,}$shot"

    "$WINE" "$winprobe" close
    wait "$lanwake" || fail "lanwake.exe at $dpi DPI did not end well when its window closed"
done
