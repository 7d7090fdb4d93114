# SPDX-License-Identifier: MIT
# Reading lanwake.exe's window from inside Wine, for the scripts that drive
# it: winprobe (tests/windows/winprobe.cpp), started once and asked one
# command at a time, each answer ending in a line "end"; and lanwake.exe
# started and clicked as a person would. Functions only; they need $WINE
# (wine.sh, started), $winprobe, scratch.sh's $dir and $pids, and for
# start_lanwake $lanwake_exe and wait.sh.
#
#   probe_start, probe_stop  start winprobe, and let it go
#   probe COMMAND            what winprobe answers to COMMAND
#   boxes, no_box, one_box   lanwake's boxes on the screen
#   control ID, caption ID   a control's line of `controls`, and its text
#   says ID TEXT, checked ID
#   form_active              Form1 is the active window
#   stop_wine                winprobe let go, then the prefix (wine_stop):
#                            the scripts' before_cleanup
#   start_lanwake NAME       lanwake.exe started as NAME, its window up
#   click_at X Y             a click at a point of Form1's client area

probe_start() {
    mkfifo "$dir/probe.in" "$dir/probe.out"
    "$WINE" "$winprobe" serve <"$dir/probe.in" >"$dir/probe.out" 2>>"$dir/probe.log" &
    pids="$pids $!"
    exec 3>"$dir/probe.in" 4<"$dir/probe.out"
}
probe_stop() { exec 3>&- 4<&-; }
probe() {
    echo "$*" >&3
    while IFS= read -r line <&4; do
        [ "$line" = end ] && return 0
        printf '%s\n' "$line"
    done
    return 1
}
boxes() { probe boxes; }
no_box() { [ -z "$(boxes)" ]; }
one_box() { [ "$(boxes | wc -l)" -eq 1 ]; }
control() { probe controls | awk -F '\t' -v id="$1" '$1 == id'; }
caption() { control "$1" | cut -f 11; }
says() { [ "$(caption "$1")" = "$2" ]; }
checked() { [ "$(control "$1" | cut -f 10)" = checked ]; }
form_active() { probe state | grep -q "active=Form1"; }

stop_wine() {
    probe_stop 2>/dev/null || true
    wine_stop
}

# Starts the program under the name $1 and waits for its window ($window,
# its client area's screen origin $origin_x, $origin_y), which gets the
# keyboard; $lanwake is its process.
start_lanwake() {
    cp "$lanwake_exe" "$wine_dir/$1"
    "$WINE" "$wine_dir/$1" >"$dir/lanwake.log" 2>&1 &
    lanwake=$!
    pids="$pids $lanwake"
    wait_window Form1 60
    form=$(probe form)
    origin_x=$(printf "%s\n" "$form" | cut -f 7)
    origin_y=$(printf "%s\n" "$form" | cut -f 8)
    xdotool windowfocus --sync "$window"
}

# Clicks at a point of Form1's client area, in screen coordinates.
# A click as a hand makes it: the pointer comes to the spot, and the button
# is held down a moment. Wine takes a press on a window that a box has
# just given back only after the pointer has moved over it.
click_at() {
    xdotool mousemove --sync $((origin_x + $1 + 3)) $((origin_y + $2 + 3)) sleep 0.1 \
        mousemove --sync $((origin_x + $1)) $((origin_y + $2)) mousedown 1 sleep 0.1 mouseup 1
}
