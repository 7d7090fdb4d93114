#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows installer under Wine, in a fresh prefix, the way Windows users
# and their tools drive it, after a look at its own version resource:
#   - silent install into a folder of the user's choice (/S /D=): the files,
#     a Start-menu entry, and an entry in Apps & features with every value
#     at its type;
#   - silent upgrade over it (/S alone): the files replaced in that same
#     folder, one entry, nothing asked;
#   - the wizard opened over it and cancelled at the folder page: nothing
#     removed;
#   - the wizard taken to its end over it: the same folder, and "Run
#     lanwake" on its last page starts the installed lanwake.exe;
#   - an install into another folder moves lanwake there, leaving nothing in
#     the first;
#   - the entry's QuietUninstallString run as Windows would run it leaves
#     nothing behind.
# Run it through in-netns.sh and with-xvfb.sh.
# usage: installer-wine-test.sh LANWAKE-SETUP.EXE VERSION WINPROBE.EXE
set -eu
installer=$1
version=$2
winprobe=$3
lib=$(cd "$(dirname "$0")/../../tests/lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
require_netns
require_tools xdotool
scratch_start
before_cleanup=wine_stop
# The installer's own version resource, whose texts are UTF-16 in the file.
if command -v strings >/dev/null; then
    info="|$(strings -el "$installer" | tr '\n' '|')"
    for pair in "FileDescription|lanwake $version Setup" 'ProductName|lanwake' "ProductVersion|$version" \
        'CompanyName|The lanwake developers' 'LegalCopyright|Copyright (c) 2026 The lanwake developers'; do
        case $info in
        *"|$pair|"*) ;;
        *) fail "the installer's version resource lacks ${pair%%|*} = ${pair#*|}" ;;
        esac
    done
    echo "the installer's version resource: lanwake $version Setup"
fi

wine_start
drive_c=$WINEPREFIX/drive_c
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\lanwake'
# The registry as the installer sees it: a 32-bit setup's keys are in the
# 32-bit view of a 64-bit Windows (Wow6432Node), where Windows looks for a
# 32-bit program's uninstall entry.
reg_view=/reg:64
[ -z "${LANWAKE_WINE32:-}" ] || reg_view=/reg:32
# What of lanwake the prefix holds: files and folders, and registry keys.
traces() {
    find "$drive_c" -iname '*lanwake*' ! -path "$drive_c/users/*/Temp/*" | sort
    "$WINE" reg query "$uninstall_key" "$reg_view" >/dev/null 2>&1 && echo 'registry: the uninstall entry'
    "$WINE" reg query 'HKLM\Software\The lanwake developers' "$reg_view" >/dev/null 2>&1 && echo 'registry: the vendor key'
    true
}
# The uninstall entry's values, one a line: name, type, value, tab-separated.
entry() {
    listed=$(wine_read reg query "$uninstall_key" "$reg_view") || fail "cannot read the uninstall entry"
    printf '%s\n' "$listed" | tr -d '\r' |
        sed -n 's/^    \([^ ].*[^ ]\)    \(REG_[A-Z_]*\)    \(.*\)$/\1\t\2\t\3/p'
}
# The value $1 of the entry on standard input (entry's lines), as
# "TYPE<tab>VALUE".
value() { awk -F '\t' -v name="$1" '$1 == name { print $2 "\t" $3 }'; }
# Waits up to $2 tenths of a second for the process $1 to end.
ended() {
    for _ in $(seq "$2"); do
        state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null || true)
        [ -z "$state" ] || [ "$state" = Z ] && return 0
        sleep 0.1
    done
    return 1
}
# The entry, checked value by value for an install in the Windows folder $1.
check_entry() {
    folder=$1
    cat >"$dir/entry.expected" <<EOF
DisplayIcon	REG_SZ	$folder\\lanwake.exe
DisplayName	REG_SZ	lanwake
DisplayVersion	REG_SZ	$version
InstallLocation	REG_SZ	$folder
NoModify	REG_DWORD	0x1
NoRepair	REG_DWORD	0x1
Publisher	REG_SZ	The lanwake developers
QuietUninstallString	REG_SZ	"$folder\\Uninstall.exe" /S
UninstallString	REG_SZ	"$folder\\Uninstall.exe"
EOF
    entry >"$dir/entry.read"
    grep -Ev '^(EstimatedSize|StartMenu|DoNotAddToPath|AddToPathAllUsers|AddToPathCurrentUser|InstallToDesktop)	' \
        "$dir/entry.read" | sort >"$dir/entry"
    diff "$dir/entry.expected" "$dir/entry" >&2 || fail "the uninstall entry differs (- expected, + got)"
    # The size in KiB of what is installed, within a KiB for rounding.
    size=$(value EstimatedSize <"$dir/entry.read")
    [ "$(printf '%s\n' "$size" | cut -f 1)" = REG_DWORD ] || fail "EstimatedSize is not a DWORD: $size, in the entry: $(cat "$dir/entry.read")"
    kib=$(($(printf '%s\n' "$size" | cut -f 2)))
    on_disk=$(find "$(unix_path "$folder")" -type f -printf '%s\n' | awk '{ sum += $1 } END { print int(sum / 1024) }')
    [ $((kib - on_disk)) -ge -1 ] && [ $((kib - on_disk)) -le 1 ] ||
        fail "EstimatedSize is $kib KiB; the folder holds $on_disk KiB"
}
unix_path() { printf '%s\n' "$drive_c/${1#C:\\}" | tr '\\' /; }

# Runs the installer silently, into the folder $1 if given. /D= takes the
# rest of the command line as it is, spaces and all, and no quotes: cmd
# passes that line on untouched, where Wine would quote an argument with a
# space in it. The installer is copied to a path without one.
cp "$installer" "$drive_c/setup.exe"
install_silently() {
    "$WINE" cmd /c "C:\setup.exe /S${1:+ /D=$1}" </dev/null
}

[ -z "$(traces)" ] || fail "the fresh prefix already holds lanwake: $(traces)"

# Install, silently, into a folder of the user's choice.
chosen='C:\My Tools\lanwake'
chosen_dir=$(unix_path "$chosen")
install_silently "$chosen" || fail "the installer failed"
[ -f "$chosen_dir/lanwake.exe" ] || fail "no lanwake.exe in $chosen: $(traces)"
[ -f "$chosen_dir/Uninstall.exe" ] || fail "no uninstaller: $(ls "$chosen_dir")"
shortcut=$(find "$drive_c" -path '*/Start Menu/Programs/lanwake/lanwake.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry: $(traces)"
check_entry "$chosen"
echo "installed into $chosen, with its entry in Apps & features:"
entry | sed 's/^/    /'

# Upgrade over it, silently and without naming the folder: the files are
# replaced where they are, quickly, and nothing else appears.
touch -d 2000-01-01 "$chosen_dir/lanwake.exe"
before=$(traces)
started=$(date +%s%N)
install_silently || fail "the upgrade failed"
upgrade_ms=$((($(date +%s%N) - started) / 1000000))
[ "$(stat -c %Y "$chosen_dir/lanwake.exe")" -gt "$(date -d 2001-01-01 +%s)" ] ||
    fail "the upgrade did not replace lanwake.exe"
[ "$(traces)" = "$before" ] || fail "the upgrade changed what is installed: $(traces)"
check_entry "$chosen"
echo "upgraded in place in $upgrade_ms ms: lanwake.exe replaced, the same folder and entry"

# The wizard, as a user goes through it: started, then one key at a time
# to whichever of its windows is in front (its pages, or its question).
wizard_start() {
    "$WINE" "$installer" >"$dir/wizard.log" 2>&1 &
    wizard=$!
    pids="$pids $wizard"
    # Polled rather than xdotool's --sync, which dies on the X error of a
    # window that goes between its listing and its look at it, as Wine's
    # short-lived windows do while a program starts.
    within 600 setup_shows || fail "the wizard showed no window"
}
setup_shows() {
    setup=$(xdotool search --onlyvisible --name '^lanwake Setup' 2>/dev/null | head -n 1)
    [ -n "$setup" ]
}
# Whether the wizard shows the text $1: in a caption, or in a control of any
# of its windows, read through the Win32 API by winprobe.
wizard_shows() { "$WINE" "$winprobe" texts 'lanwake Setup' 2>/dev/null | grep -qF -- "$1"; }
# Presses the key $1 once the wizard shows $2, a text of the page or the
# question the key is meant for: a key sent sooner would go to the page
# before.
wizard_key() {
    within 600 wizard_shows "$2" || fail "the wizard did not show \"$2\" for the key $1"
    xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^lanwake Setup' | tail -n 1)" \
        key "$1" 2>/dev/null || true
}

# The wizard over the installed lanwake, cancelled at the folder page (past
# where an installer that uninstalls first would have): nothing is removed.
touch -d 2000-01-01 "$chosen_dir/lanwake.exe"
wizard_start
# Welcome: Next. Licence: I Agree (Alt+A: the focus is in the text). Folder:
# Cancel, and Yes to "quit?".
wizard_key Return 'Welcome to lanwake Setup'
wizard_key alt+a 'License Agreement'
wizard_key Escape 'Choose Install Location'
wizard_key Return 'Are you sure you want to quit'
ended "$wizard" 300 || fail "the wizard did not end when cancelled"
[ "$(traces)" = "$before" ] || fail "the cancelled wizard changed what is installed: $(traces)"
[ "$(stat -c %Y "$chosen_dir/lanwake.exe")" -lt "$(date -d 2001-01-01 +%s)" ] ||
    fail "the cancelled wizard replaced lanwake.exe"
check_entry "$chosen"
echo "the wizard cancelled at its folder page left the install as it was"

# The wizard taken to its end: the folder it offers is the installed one,
# and "Run lanwake", ticked on its last page, starts the installed program.
wizard_start
# Welcome: Next. Licence: I Agree. Folder: Next. Start menu: Install. Then
# Finish, once the files are in and the last page shows.
wizard_key Return 'Welcome to lanwake Setup'
wizard_key alt+a 'License Agreement'
wizard_key Return 'Choose Install Location'
wizard_key Return 'Choose Start Menu Folder'
wizard_key Return 'Completing lanwake Setup'
form1_shows() {
    window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
within 600 form1_shows || fail "Finish, with Run lanwake ticked, started no lanwake.exe"
ended "$wizard" 300 || fail "the wizard did not end after Finish"
[ "$(stat -c %Y "$chosen_dir/lanwake.exe")" -gt "$(date -d 2001-01-01 +%s)" ] ||
    fail "the wizard did not replace lanwake.exe"
[ "$(traces)" = "$before" ] || fail "the wizard changed what is installed: $(traces)"
check_entry "$chosen"
# Alt+F4, which Windows turns into a request to close the window.
timeout 20 xdotool windowfocus --sync "$window" key alt+F4 || true
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 || break
    sleep 0.2
done
! xdotool search --onlyvisible --name '^Form1$' >/dev/null 2>&1 || fail "lanwake.exe did not close on Alt+F4"
echo "the wizard upgraded in place, and its Run lanwake started the installed lanwake.exe, which showed its window"

# An install into another folder takes lanwake there and leaves nothing in
# the first.
default='C:\Program Files\lanwake'
install_silently "$default" || fail "the install into $default failed"
[ -f "$(unix_path "$default")/lanwake.exe" ] || fail "no lanwake.exe in $default: $(traces)"
[ ! -e "$chosen_dir" ] || fail "the install into $default left: $(find "$chosen_dir")"
check_entry "$default"
echo "installed into $default: moved from $chosen, nothing left there"

# Uninstall as Windows does for a quiet removal: the entry's own command.
# The uninstaller copies itself to a temporary folder and runs from there,
# so the first process returns at once: wait for the folder to go.
quiet=$(entry | value QuietUninstallString | cut -f 2)
uninstaller=$(printf '%s\n' "$quiet" | sed -n 's/^"\(.*\)" \/S$/\1/p')
[ -n "$uninstaller" ] || fail "QuietUninstallString is not a quoted program and /S: $quiet"
"$WINE" "$uninstaller" /S || fail "the uninstaller failed"
for _ in $(seq 600); do
    [ -e "$(unix_path "$default")" ] || break
    sleep 0.1
done
# The registry keys go last.
for _ in $(seq 30); do
    left=$(traces)
    [ -n "$left" ] || break
    sleep 1
done
[ -z "$left" ] || fail "the uninstaller left: $left"
echo "uninstalled with its QuietUninstallString: nothing of lanwake is left"

# The Start-menu entry stayed inside the prefix: Wine's menu builder is off
# (wine.sh), and the desktop's menus in this test's home (own-home.sh gives
# every test a fresh one) got no entry, folder or icon from it.
wine_stop
menus=$(find "$HOME" -path '*/applications/*' -o -path '*/menus/*' -o -path '*/desktop-directories/*' -o -path '*/icons/*' 2>/dev/null)
[ -z "$menus" ] || fail "Wine made desktop menu entries: $menus"
