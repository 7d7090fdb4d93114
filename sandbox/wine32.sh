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
# Made for Debian 12 (Wine 8.0). Debian 13's Wine (10.0) is not tried yet:
# there, fetch does nothing and the 32-bit tests skip.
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

case ${1:-} in
check)
    if [ -z "$wine_version" ]; then
        echo "32-bit Wine: wine64 is not installed" >&2
        exit 1
    elif [ "$codename" != bookworm ]; then
        echo "32-bit Wine: made for Debian 12 only, not yet tried on $codename (Wine $wine_version)" >&2
        exit 1
    elif [ ! -f "$tree/ready" ]; then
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
# Debian 13's Wine (10.0) and its wine32 are not tried yet.
if [ "$codename" != bookworm ]; then
    echo "wine32.sh: 32-bit Wine is made for Debian 12 only, not yet for $codename: its tests skip"
    exit 0
fi
if [ -f "$tree/ready" ]; then
    echo "wine32.sh: 32-bit Wine $wine_version is in $tree"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=LANWAKE_WINE32_CACHE "$0" "$@"
fi

# qemu 7.2 (Debian 12's) ignores MAP_FIXED_NOREPLACE, which makes Wine's
# reservation of its address space take minutes; 10.0 (Debian 13's, and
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
# only the i386 packages: the rest is this machine's own.
wanted=$(apt-get install -s -q --no-install-recommends "wine32:i386=$wine_version" |
    sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*\[i386\])$/\1=\2/p' | sed 's/:i386=/=/; s/=/:i386=/')
if [ -z "$wanted" ]; then
    echo "wine32.sh: apt found no wine32:i386 $wine_version" >&2
    exit 1
fi
# shellcheck disable=SC2086 # one word per package
(cd "$cache/archives" && apt-get download -q $wanted "$qemu")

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
dpkg -x "$(ls "$cache"/archives/qemu-user_*_amd64.deb | tail -n 1)" "$unpacked/qemu"

# The tree: what goes over /usr/lib (the i386 libraries, the loader's
# /lib/ld-linux.so.2, Wine's 32-bit DLLs and its 32-bit loader, not its
# wineserver) and qemu-i386.
lib=$tree.new/usr/lib
mkdir -p "$lib/wine"
cp -a "$unpacked/usr/lib/i386-linux-gnu" "$lib/"
if [ -d "$unpacked/lib" ]; then
    cp -a "$unpacked/lib/." "$lib/"
fi
cp -a "$unpacked/usr/lib/wine/wine" "$lib/wine/wine"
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
touch "$tree.new/ready"
rm -rf "$tree"
mv "$tree.new" "$tree"
echo "wine32.sh: 32-bit Wine $wine_version unpacked into $tree"
