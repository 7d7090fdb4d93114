#!/bin/sh
# SPDX-License-Identifier: MIT
# The system calls of one send, as strace sees them: an IPv4 datagram socket,
# broadcast on, bound to the LAN's address (lw0's), the 102 bytes to
# 255.255.255.255:32767 with no flags, broadcast off, shut down for sending,
# closed; and, with no LAN up, the same unbound, its descriptor closed when
# the send fails. Before its socket, a send asks the system for the interface
# list alone (getifaddrs' netlink socket), not for each interface's index
# again.
# Run it through in-netns.sh: usage: syscalls-test.sh WAKE_SEND
set -eu
wake_send=$1

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
require_netns
require_tools strace
scratch_start
trace=$dir/trace

# Prints the calls made on the sending socket, from its creation to its
# close, with the descriptor number replaced by "FD" and the payload by its
# length. Once closed, the number may be reused by anything the process opens
# next (a sanitizer build opens files as it unwinds an exception); a second
# close of the socket itself would fail with EBADF, and is looked for apart.
send_calls() {
    # LeakSanitizer cannot run under ptrace: in a sanitizer build it would
    # fail at exit, closing descriptors of its own. Leaks are looked for
    # where wake_send runs without strace.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        strace -o "$trace" -e trace=socket,ioctl,setsockopt,bind,sendto,shutdown,close "$@" >/dev/null 2>&1 || true
    fd=$(sed -n 's/^socket(AF_INET, SOCK_DGRAM.*= \([0-9]*\)$/\1/p' "$trace")
    [ -n "$fd" ] || { echo "no datagram socket made:" >&2; cat "$trace" >&2; exit 1; }
    sed -n "/^socket(AF_INET, SOCK_DGRAM/,\$p" "$trace" |
        grep -E "^(socket\(|[a-z]+\($fd[,)])" |
        sed -e "s/($fd\([,)]\)/(FD\1/" -e "s/= $fd\$/= FD/" -e 's/"[^"]*"\.\.\./PAYLOAD/' -e 's/  */ /g' |
        sed '/^close(FD)/q'
    if sed -n "/^socket(AF_INET, SOCK_DGRAM/,\$p" "$trace" | grep -q "^close($fd) .*EBADF"; then
        echo "close($fd) failed with EBADF: closed twice"
    fi
}

status=0
compare() { # description, expected, actual
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        printf 'FAILED: %s\nexpected:\n%s\nactual:\n%s\n' "$1" "$2" "$3" >&2
        status=1
    fi
}

compare "a send" "socket(AF_INET, SOCK_DGRAM|SOCK_CLOEXEC, IPPROTO_IP) = FD
setsockopt(FD, SOL_SOCKET, SO_BROADCAST, [1], 4) = 0
bind(FD, {sa_family=AF_INET, sin_port=htons(0), sin_addr=inet_addr(\"192.0.2.1\")}, 16) = 0
sendto(FD, PAYLOAD, 102, 0, {sa_family=AF_INET, sin_port=htons(32767), sin_addr=inet_addr(\"255.255.255.255\")}, 16) = 102
setsockopt(FD, SOL_SOCKET, SO_BROADCAST, [0], 4) = 0
shutdown(FD, SHUT_WR) = -1 ENOTCONN (Transport endpoint is not connected)
close(FD) = 0" "$(send_calls "$wake_send" 00-1e-ec-0c-d3-13)"

# What the send asked of the system before its own socket, other than the
# interface list (getifaddrs' netlink socket; wake_send's own check of its
# namespace makes one too): any other socket made, and any interface ioctl
# (SIOC...), as in the trace just made.
calls_before_socket() {
    sed '/^socket(AF_INET, SOCK_DGRAM/,$d' "$trace" | grep -E '^(socket\(|ioctl\([0-9]+, SIOC)' |
        grep -v '^socket(AF_NETLINK, SOCK_RAW|SOCK_CLOEXEC, NETLINK_ROUTE)' || true
}
compare "before the socket, nothing but the interface list" "" "$(calls_before_socket)"

# With the LAN down there is no route: the send fails, and the socket is
# released all the same.
compare "a failed send" "socket(AF_INET, SOCK_DGRAM|SOCK_CLOEXEC, IPPROTO_IP) = FD
setsockopt(FD, SOL_SOCKET, SO_BROADCAST, [1], 4) = 0
sendto(FD, PAYLOAD, 102, 0, {sa_family=AF_INET, sin_port=htons(32767), sin_addr=inet_addr(\"255.255.255.255\")}, 16) = -1 ENETUNREACH (Network is unreachable)
shutdown(FD, SHUT_WR) = -1 ENOTCONN (Transport endpoint is not connected)
close(FD) = 0" "$(ip link set lw0 down && send_calls "$wake_send" 00-1e-ec-0c-d3-13)"

exit $status
