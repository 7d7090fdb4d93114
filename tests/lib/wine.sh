# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows programs under Wine. Wine makes
# every socket inside its server, wineserver, in the network namespace where
# that server started -- not where the program runs. So each namespace that
# runs Windows code gets a prefix of its own, made here, whose server starts
# here and is ended here before the namespace goes:
#
#   wine_start      make and boot a fresh prefix in a temporary folder
#   wine_here       fail unless the prefix's server lives in this namespace
#   wine_stop       end the server (and wait for it), remove the prefix
#   $WINE PROGRAM   run a Windows program in the prefix
#   wine_read PROGRAM ...  run one that prints what it reads (reg query,
#                   winprobe), and print that
#
# With LANWAKE_WINE32 set (to sandbox/wine32.sh, for the 32-bit build's tests),
# wine_start first makes 32-bit Windows programs run here (wine32_mount).
#
# Never run Wine outside a namespace of in-netns.sh.

wine_start() {
    if [ "${LANWAKE_IN_NETNS:-}" != 1 ]; then
        echo "$(basename "$0"): Wine runs only inside sandbox/in-netns.sh" >&2
        exit 2
    fi
    WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
    WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    if [ ! -x "$WINE" ] || [ ! -x "$WINESERVER" ]; then
        echo "SKIPPED: Wine (package wine64) is not installed" >&2
        exit 77
    fi
    # A prefix holds some 800 MB of Wine's own files (Wine 10), one for
    # each test that runs at once: in /var/tmp, on disk, since /tmp may be
    # a tmpfs in memory (Debian 13's default) that a few of them fill.
    wine_dir=$(mktemp -d /var/tmp/lanwake-wine.XXXXXXXX)
    export WINEPREFIX="$wine_dir/prefix"
    mkdir "$WINEPREFIX"
    export WINEDEBUG=-all
    # No offer to install Mono or Gecko: nothing here needs them. And no
    # menu builder, which would turn the installer's Start-menu shortcuts
    # into entries of the desktop's own menu, pointing into this prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    if [ -n "${LANWAKE_WINE32:-}" ]; then
        wine32_mount
    fi
    # The server starts here, in this namespace, and stays until wine_stop
    # ends it, however long the programs in between take.
    if ! "$WINESERVER" -p >"$wine_dir/boot.log" 2>&1 || ! "$WINE" wineboot -i >>"$wine_dir/boot.log" 2>&1; then
        # Wine is here, so this is a fault, not a reason to skip.
        echo "FAILED: Wine could not make a prefix:" >&2
        cat "$wine_dir/boot.log" >&2
        wine_stop
        exit 1
    fi
    wine_here
}

# Ends every process of the prefix and starts its server again, here, as a
# new session of the same prefix: what reads the registry only as the
# session starts reads it anew.
wine_restart() {
    wine_end
    "$WINESERVER" -p
    wine_here
}

# The process id of this prefix's server, if one runs.
wine_server_pid() {
    for pid_dir in /proc/[0-9]*; do
        read -r comm 2>/dev/null <"$pid_dir/comm" || continue
        case $comm in
        wineserver*) ;;
        *) continue ;;
        esac
        if grep -qzx "WINEPREFIX=$WINEPREFIX" "$pid_dir/environ" 2>/dev/null; then
            echo "${pid_dir#/proc/}"
            return 0
        fi
    done
    return 1
}

# Every Wine process of this prefix: server, programs, services (not the
# shells and tools that have WINEPREFIX set for them).
wine_processes() {
    for pid_dir in /proc/[0-9]*; do
        read -r comm 2>/dev/null <"$pid_dir/comm" || continue
        case $comm in
        wineserver* | *.exe | wine*) ;;
        *) continue ;;
        esac
        if grep -qzx "WINEPREFIX=$WINEPREFIX" "$pid_dir/environ" 2>/dev/null; then
            echo "${pid_dir#/proc/}"
        fi
    done
}

# Checked before anything sends: a server elsewhere would send from there.
wine_here() {
    server=$(wine_server_pid) || { echo "FAILED: no wineserver for $WINEPREFIX" >&2; exit 1; }
    if [ "$(readlink "/proc/$server/ns/net")" != "$(readlink /proc/self/ns/net)" ]; then
        echo "FAILED: the wineserver of $WINEPREFIX (pid $server) runs in another network namespace" >&2
        exit 1
    fi
}

# Runs a Windows program that reads something (the registry, a window) and
# prints it, and prints what it printed. Such a read always prints
# something; under load a Wine process now and then ends at once with
# nothing on its output, which says nothing of what it was to read. So a
# read that fails or prints nothing is made again, twice at most, each time
# saying so on the test's output; the third fails with the program's status
# and its error output, and the read returns 1.
wine_read() {
    read_tries=0
    while :; do
        read_status=0
        read_out=$("$WINE" "$@" 2>"$wine_dir/read.err") || read_status=$?
        if [ "$read_status" -eq 0 ] && [ -n "$read_out" ]; then
            printf '%s\n' "$read_out"
            return 0
        fi
        read_tries=$((read_tries + 1))
        if [ "$read_tries" -le 2 ]; then
            read_then="retry: read again ($read_tries of 2)"
        else
            read_then="three tries: the read fails"
        fi
        echo "$(basename "$0"): $* ended with status $read_status, having printed $(printf '%s' "$read_out" | wc -c) bytes; $read_then. $(cat "$wine_dir/read.err")" >&2
        [ "$read_tries" -le 2 ] || return 1
        sleep 1
    done
}

# Ends the prefix's server and every process of the prefix.
wine_end() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    # -w returns once the server has gone; its clients follow it out.
    # Wait for every process of the prefix, and end any that stays.
    tries=0
    while left=$(wine_processes) && [ -n "$left" ]; do
        if [ "$tries" -ge 100 ]; then
            kill -KILL $left 2>/dev/null || true
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
}

wine_stop() {
    if [ -n "${wine_dir:-}" ]; then
        # Debian's Wine keeps the server's socket and lock in a folder it
        # makes in TMPDIR, named in the prefix's file "wineserver"; the
        # folder stays when the server ends, so it goes with the prefix.
        server_dir=
        server_name=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
        case $server_name in
        */* | *[!A-Za-z0-9-]*) ;;
        wine-??????) server_dir=${TMPDIR:-/tmp}/$server_name ;;
        esac
        wine_end
        [ -z "$server_dir" ] || [ ! -O "$server_dir" ] || rm -rf "$server_dir"
        rm -rf "$wine_dir"
        wine_dir=
    fi
}

# Makes Wine run 32-bit Windows programs in this namespace, with nothing
# installed on the machine: the i386 part of Wine that sandbox/wine32.sh
# fetched is laid over /usr/lib by an overlay mount, and every i386 Linux
# program (Wine's 32-bit loader) runs through qemu-i386. The mounts are made
# in the mount namespace of in-netns.sh and go with it.
wine32_mount() {
    if ! why=$("$LANWAKE_WINE32" check 2>&1); then
        echo "SKIPPED: $why" >&2
        wine_stop
        exit 77
    fi
    wine32_tree=$("$LANWAKE_WINE32" path)
    wine32_loader=$(dirname "$WINE")/wine
    # Made already for this mount namespace (a test's namespace within).
    if awk '$5 == "/usr/lib" && $0 ~ / - overlay / { found = 1 } END { exit !found }' /proc/self/mountinfo; then
        return 0
    fi
    layers=$wine32_tree/usr/lib
    # An i386 handler in a binfmt_misc of this namespace's own (Linux 6.7
    # and later; a new one has no handlers), not the machine's. F: the
    # kernel opens qemu-i386 now, not each time.
    if [ "${LANWAKE_WINE32_LOADER:-}" != script ] &&
        mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null &&
        [ "$(ls /proc/sys/fs/binfmt_misc | tr '\n' ' ')" = "register status " ]; then
        magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
        mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
        printf '%s' ":lanwake-i386:M::$magic:$mask:$wine32_tree/qemu-i386:F" >/proc/sys/fs/binfmt_misc/register
    else
        mkdir -p "$wine_dir/loader/wine"
        if [ -e "$wine32_tree/usr/lib/wine/wine-preloader" ]; then
            # Without one, Wine's preloader (which starts the 32-bit loader
            # and keeps the low addresses free for Windows) is a script
            # that starts the real one through qemu-i386. A copy beside it,
            # not the tree's: Wine finds its files from where it started.
            cp -L "$wine32_tree/usr/lib/wine/wine-preloader" "$wine_dir/loader/wine/wine-preloader.i386"
            printf '#!/bin/sh\nWINELOADERNOEXEC=1 exec "%s" "%s.i386" "$@"\n' "$wine32_tree/qemu-i386" \
                "$wine32_loader-preloader" >"$wine_dir/loader/wine/wine-preloader"
            chmod +x "$wine_dir/loader/wine/wine-preloader"
        else
            # Or, with no preloader, the 32-bit loader is a script that
            # starts the real one through qemu-i386. A copy, not a link:
            # Wine finds its files from where its loader is.
            cp "$wine32_tree/usr/lib/wine/wine" "$wine_dir/loader/wine/wine.i386"
            printf '#!/bin/sh\nWINELOADERNOEXEC=1 exec "%s" -0 "%s" "%s.i386" "$@"\n' \
                "$wine32_tree/qemu-i386" "$wine32_loader" "$wine32_loader" >"$wine_dir/loader/wine/wine"
            chmod +x "$wine_dir/loader/wine/wine"
        fi
        layers=$wine_dir/loader:$layers
        wine32_script=1
    fi
    if ! why=$(mount -t overlay overlay -o "lowerdir=$layers:/usr/lib" /usr/lib 2>&1); then
        echo "SKIPPED: cannot lay 32-bit Wine over /usr/lib in this namespace: $why" >&2
        wine_stop
        exit 77
    fi
    if [ -z "${wine32_script:-}" ] && ! why=$("$wine32_loader" --version 2>&1); then
        echo "FAILED: Wine's 32-bit loader does not start: $why" >&2
        wine_stop
        exit 1
    fi
}
