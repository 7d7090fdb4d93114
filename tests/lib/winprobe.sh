# SPDX-License-Identifier: MIT
# Reading lanwake.exe's window from inside Wine, for the scripts that drive
# it: winprobe (tests/windows/winprobe.cpp), started once and asked one
# command at a time, each answer ending in a line "end". Functions only;
# they need $WINE (wine.sh, started), $winprobe, and scratch.sh's $dir and
# $pids.
#
#   probe_start, probe_stop  start winprobe, and let it go
#   probe COMMAND            what winprobe answers to COMMAND
#   boxes, no_box, one_box   lanwake's boxes on the screen
#   control ID, caption ID   a control's line of `controls`, and its text
#   says ID TEXT, checked ID
#   form_active              Form1 is the active window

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
