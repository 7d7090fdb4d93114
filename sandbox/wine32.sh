#!/bin/sh
# SPDX-License-Identifier: MIT
# 32-bit Wine for the tests of the 32-bit lanwake.exe, with nothing installed
# on this machine. Debian's Wine runs a 32-bit program through its 32-bit
# loader, /usr/lib/wine/wine, an i386 Linux program, which this machine's
# kernel may not run (32-bit emulation switched off). So:
#
#   sandbox/wine32.sh fetch
#       downloads Debian's wine32:i386 (the version of the wine64 installed
#       here) and the i386 libraries it needs, and qemu-user's static
#       qemu-i386, with an apt of its own (its own lists, an empty status,
#       the machine's dpkg untouched), and unpacks them into
#       $LANWAKE_WINE32_CACHE (default /var/cache/lanwake-wine32). A second
#       run finds them there and downloads nothing.
#
#   sandbox/wine32.sh check
#       exits 0 when the unpacked tree is there, else says why.
#
#   sandbox/wine32.sh path
#       prints where the tree is.
#
# Made for Debian 12 (Wine 8.0) and Debian 13 (Wine 10.0, whose own
# qemu-user is 10). On both, wine32 holds the 32-bit loader,
# wine32-preloader its preloader, libwine:i386 the 32-bit DLLs (PE and
# unix). In a root of scripts/debian-root.sh the cache is the machine's,
# kept there for the release's next root.
#
# tests/lib/wine.sh lays the tree over /usr/lib with an overlay mount, in the
# test's own mount namespace (in-netns.sh makes one), and runs i386 programs
# through qemu-i386: with an i386 handler in a binfmt_misc of that namespace's
# own (Linux 6.7 and later), or else through a script in place of the 32-bit
# loader. The 64-bit wineserver serves the 32-bit programs.
set -eu

cache=${LANWAKE_WINE32_CACHE:-/var/cache/lanwake-wine32}
# One tree per Debian release and Wine version. Its path has no ":" (an
# epoch's), which would end it early in an overlay's or binfmt_misc's list.
wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null || true)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
tree=$cache/$codename-$(echo "$wine_version" | tr : _)
# What the tree holds: its ready file says which make of it this is, and an
# older make is fetched again (2: with the preloader and libgcc_s).
make=2

case ${1:-} in
check)
    if [ -z "$wine_version" ]; then
        echo "32-bit Wine: wine64 is not installed" >&2
        exit 1
    elif [ "$(cat "$tree/ready" 2>/dev/null)" != "$make" ]; then
        echo "32-bit Wine: not fetched into $tree (sandbox/wine32.sh fetch; test.sh runs it)" >&2
        exit 1
    fi
    exit 0
    ;;
path)
    echo "$tree"
    exit 0
    ;;
fetch) ;;
*)
    echo "usage: $0 fetch | check | path" >&2
    exit 2
    ;;
esac

if [ -z "$wine_version" ]; then
    echo "wine32.sh: wine64 is not installed" >&2
    exit 1
fi
if [ "$(cat "$tree/ready" 2>/dev/null)" = "$make" ]; then
    echo "wine32.sh: 32-bit Wine $wine_version is in $tree"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=LANWAKE_WINE32_CACHE,LANWAKE_MIRROR "$0" "$@"
fi

# qemu 7.2 (Debian 12's) ignores MAP_FIXED_NOREPLACE, which makes Wine's
# reservation of its address space take minutes; 10.0 (Debian 13's own, and
# bookworm-backports') does not.
case $codename in
bookworm) suites="bookworm bookworm-updates bookworm-backports" qemu=qemu-user/bookworm-backports ;;
*) suites="$codename $codename-updates" qemu=qemu-user ;;
esac
mirror=${LANWAKE_MIRROR:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

apt=$cache/apt
mkdir -p "$apt/lists/partial" "$apt/etc/apt.conf.d" "$apt/etc/preferences.d" "$apt/etc/sources.list.d" \
    "$cache/archives/partial"
: >"$apt/status"
{
    for suite in $suites; do
        echo "deb [signed-by=$keyring] $mirror $suite main"
    done
    echo "deb [signed-by=$keyring] ${mirror%/debian}/debian-security $codename-security main"
} >"$apt/etc/sources.list"
cat >"$apt/apt.conf" <<EOF
Dir::State "$apt";
Dir::State::lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::archives "$cache/archives";
Dir::Etc "$apt/etc";
Dir::Etc::SourceList "$apt/etc/sources.list";
Dir::Etc::SourceParts "$apt/etc/sources.list.d";
Dir::Etc::Parts "$apt/etc/apt.conf.d";
Dir::Etc::PreferencesParts "$apt/etc/preferences.d";
APT::Architecture "amd64";
APT::Architectures { "amd64"; "i386"; };
APT::Sandbox::User "root";
EOF
export APT_CONFIG="$apt/apt.conf"
apt-get update -q
# What wine32 needs, as apt would install it on an empty machine; of that,
# only the i386 packages: the rest is this machine's own. With it, its
# preloader (wine32-preloader, which it suggests): the loader starts it,
# and it keeps the low addresses, where a Windows program that cannot be
# moved must lie (0x400000), free of the Linux side; Debian 13's loader is
# position-independent, and qemu-i386 puts it there otherwise. And
# libgcc-s1, which glibc opens as a thread ends. (apt may end a line with
# " []", of a package it installs ahead of its turn.)
wanted=$(apt-get install -s -q --no-install-recommends "wine32:i386=$wine_version" \
    "wine32-preloader:i386=$wine_version" libgcc-s1:i386 |
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*\[i386\])\( \[.*\]\)\{0,1\}$/\1=\2/p' | sed 's/:i386=/=/; s/=/:i386=/')
if [ -z "$wanted" ]; then
    echo "wine32.sh: apt found no wine32:i386 $wine_version" >&2
    exit 1
fi
# And qemu-user at the version apt takes, named exactly: an older one that
# an earlier fetch left in the archives sorts after it (10.0.2, 10.0.13).
qemu_version=$(apt-get install -s -q --no-install-recommends "$qemu" |
    sed -n 's/^Inst qemu-user (\([^ ]*\) .*\[amd64\])\( \[.*\]\)\{0,1\}$/\1/p')
if [ -z "$qemu_version" ]; then
    echo "wine32.sh: apt found no $qemu" >&2
    exit 1
fi
# shellcheck disable=SC2086 # one word per package
(cd "$cache/archives" && apt-get download -q $wanted "qemu-user=$qemu_version")

rm -rf "$tree.new"
unpacked=$tree.new/unpacked
mkdir -p "$unpacked"
for name in $wanted; do
    package=${name%%:*}
    version=${name#*=}
    # apt names the file with the version's ":" as "%3a".
    file=$(ls "$cache/archives/${package}_$(echo "$version" | sed 's/:/%3a/')_i386.deb")
    dpkg -x "$file" "$unpacked"
done
dpkg -x "$cache/archives/qemu-user_$(echo "$qemu_version" | sed 's/:/%3a/')_amd64.deb" "$unpacked/qemu"

# The tree: what goes over /usr/lib (the i386 libraries, the loader's
# /lib/ld-linux.so.2, Wine's 32-bit DLLs and its 32-bit loader and
# preloader, not its wineserver) and qemu-i386.
lib=$tree.new/usr/lib
mkdir -p "$lib/wine"
cp -a "$unpacked/usr/lib/i386-linux-gnu" "$lib/"
# Debian 12's libc6 has its loader in /lib, Debian 13's in /usr/lib (each
# reached as /lib/ld-linux.so.2 on a merged /usr).
if [ -d "$unpacked/lib" ]; then
    cp -a "$unpacked/lib/." "$lib/"
fi
if [ -e "$unpacked/usr/lib/ld-linux.so.2" ] || [ -L "$unpacked/usr/lib/ld-linux.so.2" ]; then
    cp -a "$unpacked/usr/lib/ld-linux.so.2" "$lib/"
fi
cp -a "$unpacked/usr/lib/wine/wine" "$unpacked/usr/lib/wine/wine-preloader"* "$lib/wine/"
cp "$unpacked/qemu/usr/bin/qemu-i386" "$tree.new/qemu-i386"
# zlib1.dll, which libwine's post-install script makes from the MinGW-w64
# build of zlib: a Windows DLL marked as one of Wine's own.
zlib=/usr/i686-w64-mingw32/lib/zlib1.dll
if [ ! -f "$zlib" ]; then
    echo "wine32.sh: $zlib (package libz-mingw-w64) is missing" >&2
    exit 1
fi
{
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
} >"$lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
rm -rf "$unpacked"
echo "$make" >"$tree.new/ready"
rm -rf "$tree"
mv "$tree.new" "$tree"
# The trees of this release's earlier Wine versions are of no more use.
for old in "$cache/$codename"-*; do
    [ "$old" = "$tree" ] || rm -rf "$old"
done
echo "wine32.sh: 32-bit Wine $wine_version unpacked into $tree"
