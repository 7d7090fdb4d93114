#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command in a fresh clone of this project, inside a fresh root of a
# Debian release made from Debian's own packages: how lanwake is tried on a
# release other than the machine's own (CI runs ./test.sh this way on
# Debian 13).
#
#   scripts/debian-root.sh [--keep] [--in DIR] [--out DIR] RELEASE [COMMAND [ARG...]]
#
#   RELEASE   a Debian code name: trixie (13), bookworm (12), ...
#   COMMAND   run in the clone's top folder, as root; ./test.sh if none
#   --keep    leave the root in place afterwards (its path is printed)
#   --in DIR  DIR's files are copied into the root's /in before COMMAND
#             runs: how a file made outside is handed in (the release's
#             orig tarball, which both Debian releases build from)
#   --out DIR what COMMAND leaves in the root's /out is copied into DIR
#             when it succeeds, as DIR's owner: how a file built in the
#             root is handed out, while the root itself stays root's
#
#   scripts/debian-root.sh --enter DIR [COMMAND [ARG...]]
#
#   enters a root that --keep left, as it is: no new root, no new clone, and
#   the root stays (to go on where a run stopped)
#
# The root is made by debootstrap under $LANWAKE_ROOTS (default /var/tmp),
# never in anyone's home, and removed afterwards unless --keep is given.
# The packages debootstrap and apt-get download are kept in
# $LANWAKE_ROOT_CACHE/RELEASE (default /var/cache/lanwake-debian-root), so the
# next root of the same release downloads only what changed; so is the
# 32-bit Wine that sandbox/wine32.sh fetches and unpacks, in its wine32
# folder (the root's /var/cache/lanwake-wine32), which the next root finds
# ready. Nothing that is built is kept.
#
# The clone is of HEAD: uncommitted changes are not in it, as in CI.
#
# The root is entered with a mount namespace of its own and pivot_root, not
# chroot: the kernel refuses user namespaces (unshare -rn, which every test
# that sends needs) to a process whose root is not the root of its mount
# namespace. Its mounts (/proc, /sys, /dev, the cache) are made in that
# namespace only. The command, and debootstrap before it, also run in a PID
# namespace of their own: when the command ends, or this script is
# interrupted (INT, TERM, HUP), every process started in there is killed,
# so nothing outlives the run, and with them goes the mount namespace, so
# no mount is left behind on the machine either. The network namespace is
# the machine's: apt-get needs Debian's mirror; the tests make namespaces
# of their own before anything sends.
#
# Needs root (runs itself again with sudo otherwise); installs debootstrap
# where it is missing. Exits with the command's status.
set -eu

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=LANWAKE_ROOTS,LANWAKE_ROOT_CACHE,LANWAKE_MIRROR,CI \
        "$(cd "$(dirname "$0")" && pwd)/debian-root.sh" "$@"
fi

usage() {
    echo "usage: $0 [--keep] [--in DIR] [--out DIR] RELEASE [COMMAND [ARG...]]" >&2
    echo "       $0 --enter DIR [COMMAND [ARG...]]" >&2
    exit 2
}
keep=
root=
out=
in=
while [ $# -gt 0 ]; do
    case $1 in
    --keep) keep=1; shift ;;
    --out) [ $# -ge 2 ] || usage; out=$(cd "$2" && pwd); shift 2 ;;
    --in) [ $# -ge 2 ] || usage; in=$(cd "$2" && pwd); shift 2 ;;
    --enter) [ $# -ge 2 ] || usage; keep=1; root=$2; shift 2; break ;;
    *) break ;;
    esac
done
if [ -n "$root" ]; then
    release=$(. "$root/etc/os-release" && echo "$VERSION_CODENAME")
else
    [ $# -ge 1 ] || usage
    release=$1
    shift
fi
[ $# -gt 0 ] || set -- ./test.sh

. "$(dirname "$0")/deps.sh"
need_packages debootstrap util-linux git

repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
mirror=${LANWAKE_MIRROR:-http://deb.debian.org/debian}
cache=${LANWAKE_ROOT_CACHE:-/var/cache/lanwake-debian-root}/$release
mkdir -p "$cache/archives/partial" "$cache/wine32"
started=$(date +%s)
# As on a fresh machine: what the command writes, others can read (the
# files --out copies, as their new owner).
umask 022

# Runs a command in a mount and a PID namespace of its own, with this
# script's standard input, and waits for it. The namespace's first process
# is a shell that runs the command and ends when it ends, or at once on
# INT, TERM or HUP: then the kernel kills whatever else is left in there
# (and --kill-child kills that shell if unshare dies). Each runs in the
# background, so that a signal is handled at once, not when the command
# ends; env gives the command back the default action for INT and QUIT,
# which sh sets to "ignore" for a background command.
inner=
in_namespaces() {
    unshare --pid --fork --kill-child=KILL --mount --propagation private \
        env --default-signal=INT,QUIT sh -c '
            trap "exit 130" INT
            trap "exit 143" TERM
            trap "exit 129" HUP
            env --default-signal=INT,QUIT "$@" <&3 3<&- &
            wait $!' in-namespaces "$@" <&3 &
    inner=$!
    wait "$inner"
}
# Ends the namespace's first process, and so every process in there, and
# waits until they are gone: then nothing writes into the root any more.
end_namespaces() {
    [ -n "$inner" ] || return 0
    first=$(cat "/proc/$inner/task/$inner/children" 2>/dev/null) || first=
    if [ -n "$first" ]; then
        kill -TERM $first 2>/dev/null || true
    else
        kill -KILL "$inner" 2>/dev/null || true
    fi
    wait "$inner" 2>/dev/null || true
    inner=
}
exec 3<&0
cleanup() {
    end_namespaces
    if [ -n "$keep" ]; then
        echo "debian-root.sh: the root is kept in $root"
    elif [ -n "$made" ]; then
        # The root's mounts lived in a namespace that is gone, so nothing
        # in it is mounted; --one-file-system still keeps rm inside it.
        rm -rf --one-file-system "$root"
    fi
}
made=
trap cleanup EXIT
trap 'echo "debian-root.sh: interrupted" >&2; exit 130' INT
trap 'echo "debian-root.sh: terminated" >&2; exit 143' TERM
trap 'exit 129' HUP

if [ -z "$root" ]; then
    root=$(mktemp -d "${LANWAKE_ROOTS:-/var/tmp}/lanwake-$release.XXXXXXXX")
    made=1
    chmod 755 "$root"

    echo "== debian-root.sh: a fresh $release root in $root"
    # debootstrap mounts /proc and /sys in the root while it installs: in a
    # mount namespace of its own, so that a failure cannot leave them mounted.
    in_namespaces debootstrap --variant=minbase --include=ca-certificates,git,sudo \
        --cache-dir="$cache" "$release" "$root" "$mirror"

    # The release's updates and security fixes, as on a machine installed
    # today.
    security=${mirror%/debian}/debian-security
    printf 'deb %s %s main\n' "$mirror" "$release" "$mirror" "$release-updates" \
        "$security" "$release-security" >"$root/etc/apt/sources.list"
    cp /etc/resolv.conf "$root/etc/resolv.conf"

    git clone --quiet --no-hardlinks "$repo" "$root/src/lanwake"
    echo "== debian-root.sh: root made in $(($(date +%s) - started)) s"
fi
echo "== debian-root.sh: $release, $(git -C "$root/src/lanwake" log -1 --format='%h %s' | cut -c1-60)"
echo "== debian-root.sh: running $*"

if [ -n "$out" ]; then
    rm -rf "$root/out"
    mkdir -m 755 "$root/out"
fi
if [ -n "$in" ]; then
    rm -rf "$root/in"
    mkdir -m 755 "$root/in"
    cp -R "$in/." "$root/in/"
fi

# apt-get keeps what it downloads in the cache, mounted at its archives;
# sandbox/wine32.sh its tree, mounted at its default cache.
# The /proc mounted in the root is the PID namespace's: its processes only.
status=0
LANWAKE_ROOT=$root LANWAKE_CACHE=$cache \
in_namespaces sh -eu -c '
    mount --bind "$LANWAKE_ROOT" "$LANWAKE_ROOT"
    mount -t proc proc "$LANWAKE_ROOT/proc"
    mount --rbind /sys "$LANWAKE_ROOT/sys"
    mount --rbind /dev "$LANWAKE_ROOT/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$LANWAKE_ROOT/tmp"
    mount --bind "$LANWAKE_CACHE/archives" "$LANWAKE_ROOT/var/cache/apt/archives"
    mkdir -p "$LANWAKE_ROOT/var/cache/lanwake-wine32"
    mount --bind "$LANWAKE_CACHE/wine32" "$LANWAKE_ROOT/var/cache/lanwake-wine32"
    cd "$LANWAKE_ROOT"
    mkdir -p .old-root
    pivot_root . .old-root
    umount -l /.old-root
    rmdir /.old-root
    cd /src/lanwake
    exec env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} "$@"
' debian-root "$@" || status=$?
inner=

if [ "$status" -eq 0 ] && [ -n "$out" ]; then
    # As the folder's owner, who then owns the copies; root's own files
    # stay in the root and go with it.
    owner=$(stat -c %u "$out")
    as=
    [ "$owner" -eq 0 ] || as="setpriv --reuid=$owner --regid=$(stat -c %g "$out") --clear-groups"
    $as cp -R "$root/out/." "$out/" || status=$?
fi

echo "== debian-root.sh: $* exited with $status after $(($(date +%s) - started)) s in all"
exit "$status"
