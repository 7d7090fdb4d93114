#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command in a network namespace of its own, so that tests can really
# broadcast without a single packet reaching this machine's network:
#
#   lo    up, 127.0.0.1
#   lw0   192.0.2.1/24 (TEST-NET-1), the default route's device
#   lw1   lw0's veth peer, no address: "the wire" that tests listen on
#
# With --lans, a computer on several networks whose default route goes into
# a VPN's tunnel:
#
#   lo     up, 127.0.0.1
#   lw0    192.0.2.1/25, LAN 1; its peer lw1 is that LAN's wire
#   lw2    198.51.100.1/24 and two more addresses (198.51.100.2/24, and
#          198.51.100.3/24 labelled lw2:1), LAN 2; its peer lw3 is its wire
#   lw4    192.0.2.129/26, down; its peer lw5 is up
#   lw6    192.0.2.193/27, up without carrier: its peer lw7 is down
#   vpn0   a tun device, 192.0.2.225 to 192.0.2.226, point-to-point, kept
#          running by a reader that drains it; the default route's device
#
# lw0 has index 200 and lw2 index 260. Older kernels (Debian 12's 6.1) list
# addresses by a hash of the index (its last 8 bits), which puts lw2 (260: 4)
# before lw0 (200): so a list that must come in index order is seen to be
# sorted. Newer kernels list them in index order themselves.
#
# The namespace has a mount namespace of its own too: what a test mounts
# (tests/lib/wine.sh, for 32-bit Wine) is seen there only and goes with it.
#
# Works as root and, where the kernel allows unprivileged user namespaces,
# as anyone. When no namespace can be made it prints why and exits 77, which
# CTest reports as skipped; it never falls back to the host network.
set -eu

lans=
if [ "${1:-}" = --lans ]; then
    lans=1
    shift
fi

if [ "${LANWAKE_IN_NETNS:-}" != 1 ]; then
    if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
        echo "SKIPPED: unshare (util-linux) and ip (iproute2) are needed to make a network namespace" >&2
        exit 77
    fi
    if ! why=$(unshare -rnm true 2>&1); then
        echo "SKIPPED: cannot create a network namespace: ${why}" >&2
        exit 77
    fi
    LANWAKE_IN_NETNS=1 exec unshare -rnm "$0" ${lans:+--lans} "$@"
fi

ip link set lo up
# The peers hear their own namespace's packets: accept sources that are local.
veth() { # name, peer[, index]
    ip link add "$1" ${3:+index "$3"} type veth peer name "$2"
    echo 1 >"/proc/sys/net/ipv4/conf/$2/accept_local"
}

if [ -z "$lans" ]; then
    veth lw0 lw1
    ip addr add 192.0.2.1/24 dev lw0
    ip link set lw0 up
    ip link set lw1 up
    ip route add default via 192.0.2.2 dev lw0
    exec "$@"
fi

# No IPv6 chatter (router solicitations, address checks): every packet an
# interface sends here is one a test made.
echo 1 >/proc/sys/net/ipv6/conf/all/disable_ipv6
echo 1 >/proc/sys/net/ipv6/conf/default/disable_ipv6
for pair in "lw0 lw1 200" "lw2 lw3 260" "lw4 lw5" "lw6 lw7"; do
    veth $pair
done
ip addr add 192.0.2.1/25 dev lw0
ip addr add 198.51.100.1/24 dev lw2
ip addr add 198.51.100.2/24 dev lw2
ip addr add 198.51.100.3/24 dev lw2 label lw2:1
ip addr add 192.0.2.129/26 dev lw4
ip addr add 192.0.2.193/27 dev lw6
for up in lw0 lw1 lw2 lw3 lw5 lw6; do
    ip link set "$up" up
done

# A tun device runs while a program holds it open: that program is the VPN.
if ! command -v python3 >/dev/null; then
    echo "SKIPPED: python3 is needed to keep the test VPN's tun device running" >&2
    exit 77
fi
# Where /dev/net/tun is root's alone (no udev rule opened it to everyone),
# only root can make one.
if ! why=$(ip tuntap add mode tun name vpn0 2>&1); then
    echo "SKIPPED: cannot make the test VPN's tun device (/dev/net/tun: ${why})" >&2
    exit 77
fi
ip addr add 192.0.2.225 peer 192.0.2.226 dev vpn0
python3 -c '
import fcntl, os, struct, sys
tun = os.open("/dev/net/tun", os.O_RDWR)
fcntl.ioctl(tun, 0x400454ca, struct.pack("16sH", b"vpn0", 0x0001 | 0x1000))  # TUNSETIFF: IFF_TUN | IFF_NO_PI
while os.read(tun, 65536): pass
' &
vpn=$!
trap 'kill "$vpn" 2>/dev/null' EXIT
trap 'exit 130' INT TERM HUP
ip link set vpn0 up
tries=0
while ip link show vpn0 | grep -q NO-CARRIER; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$vpn" 2>/dev/null; then
        echo "in-netns.sh: the test VPN's tun device did not start running" >&2
        exit 1
    fi
    sleep 0.05
done
ip route add default dev vpn0
status=0
"$@" || status=$?
exit "$status"
