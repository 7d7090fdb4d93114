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
    wine_dir=$(mktemp -d)
    export WINEPREFIX="$wine_dir/prefix"
    mkdir "$WINEPREFIX"
    export WINEDEBUG=-all
    # No offer to install Mono or Gecko: nothing here needs them. And no
    # menu builder, which would turn the installer's Start-menu shortcuts
    # into entries of the desktop's own menu, pointing into this prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # The server starts here, in this namespace, and stays until wine_stop
    # ends it, however long the programs in between take.
    if ! "$WINESERVER" -p >"$wine_dir/boot.log" 2>&1 || ! "$WINE" wineboot -i >>"$wine_dir/boot.log" 2>&1; then
        echo "SKIPPED: Wine could not make a prefix:" >&2
        cat "$wine_dir/boot.log" >&2
        wine_stop
        exit 77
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
        wine_end
        rm -rf "$wine_dir"
        wine_dir=
    fi
}
