#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that a Windows program imports only DLLs that ship with Windows, so
# that it runs from a bare folder: no MinGW runtime, no C++ library beside it.
# And that it does not import the DLLs named after it, which it loads when
# it first needs them: imported, they load before its window shows.
# usage: imports-test.sh OBJDUMP PROGRAM.EXE [LOADED-LATER.DLL ...]
set -eu
objdump=$1
program=$2
shift 2

imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "FAILED: no imports found in $program" >&2; exit 1; }
status=0
for dll in $imports; do
    case $dll in
    kernel32.dll | user32.dll | gdi32.dll | ws2_32.dll | iphlpapi.dll | msvcrt.dll | comctl32.dll | advapi32.dll) ;;
    *)
        echo "FAILED: $program imports $dll, which does not ship with Windows" >&2
        status=1
        ;;
    esac
done
for later in "$@"; do
    if printf '%s\n' $imports | grep -qixF "$later"; then
        echo "FAILED: $program imports $later, which it is to load at its first use" >&2
        status=1
    fi
done
# lanwake.exe runs on Windows 7: functions Windows gained later are looked
# up when it runs, never imported, or Windows 7's loader refuses the program.
# These are the ones for per-monitor DPI (Windows 10, 1607 and later).
newer=$("$objdump" -p "$program" | awk '{ print $NF }' |
    grep -xE 'GetDpiForWindow|GetDpiForSystem|AdjustWindowRectExForDpi|EnableNonClientDpiScaling|SetProcessDpiAwarenessContext|SetThreadDpiAwarenessContext|GetSystemMetricsForDpi|SystemParametersInfoForDpi|GetDpiForMonitor' |
    sort -u | tr '\n' ' ' || true)
if [ -n "$newer" ]; then
    echo "FAILED: $program imports $newer which Windows 7 lacks" >&2
    status=1
fi
echo "$program imports:" $imports
exit "$status"
