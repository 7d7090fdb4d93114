#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command in a network namespace of its own, so that tests can really
# broadcast without a single packet reaching this machine's network:
#
#   lo    up, 127.0.0.1
#   lw0   192.0.2.1/24 (TEST-NET-1), the default route's device
#   lw1   lw0's veth peer, no address: "the wire" that tests listen on
#
# Works as root and, where the kernel allows unprivileged user namespaces,
# as anyone. When no namespace can be made it prints why and exits 77, which
# CTest reports as skipped; it never falls back to the host network.
set -eu

if [ "${LANWAKE_IN_NETNS:-}" != 1 ]; then
    if ! command -v unshare >/dev/null || ! command -v ip >/dev/null; then
        echo "SKIPPED: unshare (util-linux) and ip (iproute2) are needed to make a network namespace" >&2
        exit 77
    fi
    if ! why=$(unshare -rn true 2>&1); then
        echo "SKIPPED: cannot create a network namespace: ${why}" >&2
        exit 77
    fi
    LANWAKE_IN_NETNS=1 exec unshare -rn "$0" "$@"
fi

ip link set lo up
ip link add lw0 type veth peer name lw1
ip addr add 192.0.2.1/24 dev lw0
ip link set lw0 up
ip link set lw1 up
# lw1 hears its own namespace's packets: accept sources that are local.
echo 1 > /proc/sys/net/ipv4/conf/lw1/accept_local
ip route add default via 192.0.2.2 dev lw0
exec "$@"
