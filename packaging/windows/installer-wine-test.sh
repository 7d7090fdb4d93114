#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows installer under Wine: installs silently into a fresh prefix,
# with lanwake under Program Files, a Start-menu entry and an uninstaller;
# the installed lanwake.exe starts until its window shows; the uninstaller,
# silent too, leaves nothing behind. Run it through in-netns.sh and
# with-xvfb.sh. usage: installer-wine-test.sh LANWAKE-SETUP.EXE
set -eu
installer=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tests/windows/wine.sh"
. "$here/../../tests/netns/require.sh"
require_netns
require_tools xdotool

lanwake=
cleanup() {
    [ -z "$lanwake" ] || kill "$lanwake" 2>/dev/null || true
    wine_stop
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

wine_start
drive_c=$WINEPREFIX/drive_c
# What of lanwake the prefix holds: files and folders, and registry keys.
traces() {
    find "$drive_c" -iname '*lanwake*' ! -path "$drive_c/users/*/Temp/*" | sort
    "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lanwake' >/dev/null 2>&1 &&
        echo 'registry: the uninstall entry'
    "$WINE" reg query 'HKLM\Software\The lanwake developers' >/dev/null 2>&1 && echo 'registry: the vendor key'
    true
}
[ -z "$(traces)" ] || fail "the fresh prefix already holds lanwake: $(traces)"

"$WINE" "$installer" /S || fail "the installer failed"
installed="$drive_c/Program Files/lanwake"
[ -f "$installed/lanwake.exe" ] || fail "no lanwake.exe under Program Files: $(traces)"
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller: $(ls "$installed")"
shortcut=$(find "$drive_c" -path '*/Start Menu/Programs/lanwake/lanwake.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry: $(traces)"
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lanwake' >/dev/null 2>&1 ||
    fail "no entry in Apps & features (the uninstall key)"
echo "installed: $(traces | sed "s|$drive_c/||" | tr '\n' ' ')"

# The installed program starts until its window shows, and closes.
"$WINE" 'C:\Program Files\lanwake\lanwake.exe' >/dev/null 2>&1 &
lanwake=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[ -n "$window" ] || fail "the installed lanwake.exe showed no window"
# Alt+F4, which Windows turns into a request to close the window.
timeout 20 xdotool windowfocus --sync "$window" key alt+F4 || true
ended=
for _ in $(seq 200); do
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$lanwake/status" 2>/dev/null || true)
    if [ -z "$state" ] || [ "$state" = Z ]; then
        ended=1
        break
    fi
    sleep 0.1
done
[ -n "$ended" ] || fail "the installed lanwake.exe did not close on Alt+F4"
wait "$lanwake" 2>/dev/null || true
lanwake=
echo "the installed lanwake.exe showed its window"

# The uninstaller copies itself to a temporary folder and runs from there,
# so the first process returns at once: wait for the folder to go.
"$WINE" 'C:\Program Files\lanwake\Uninstall.exe' /S || fail "the uninstaller failed"
for _ in $(seq 600); do
    [ -e "$installed" ] || break
    sleep 0.1
done
# The registry keys go last.
for _ in $(seq 30); do
    left=$(traces)
    [ -n "$left" ] || break
    sleep 1
done
[ -z "$left" ] || fail "the uninstaller left: $left"
echo "uninstalled: nothing of lanwake is left"

# The Start-menu entry stayed inside the prefix: Wine's menu builder is off
# (wine.sh), and the desktop's menus in this test's home got no entry, folder
# or icon from it.
wine_stop
menus=$(find "$HOME" -path '*/applications/*' -o -path '*/menus/*' -o -path '*/desktop-directories/*'     -o -path '*/icons/*' 2>/dev/null)
[ -z "$menus" ] || fail "Wine made desktop menu entries: $menus"
