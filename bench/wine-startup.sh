#!/bin/sh
# SPDX-License-Identifier: MIT
# Times lanwake.exe's start-up against the bare Win32 window's under Wine:
# makes a Wine prefix here (tests/lib/wine.sh), whose server starts here and
# stays up for every launch of both, runs startup_bench --wine in it, and
# ends the server and removes the prefix afterwards. Run it through
# sandbox/in-netns.sh and sandbox/with-xvfb.sh, as bench/run.sh does.
# usage: wine-startup.sh STARTUP_BENCH LANWAKE.EXE REFERENCE.EXE [BENCHMARK OPTIONS]
# Exits 77 (skipped) where Wine is missing.
set -eu
startup_bench=$1
lanwake_exe=$2
reference_exe=$3
shift 3
. "$(dirname "$0")/../tests/lib/wine.sh"

wine_start
trap wine_stop EXIT
trap 'exit 130' INT TERM HUP
status=0
"$startup_bench" --wine "$WINE" "$lanwake_exe" "$reference_exe" "$@" || status=$?
exit "$status"
