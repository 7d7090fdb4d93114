#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes every file of a lanwake release, from the commit checked out, into
# one folder, with their checksums:
#
#   release/lanwake-VERSION/
#     lanwake_VERSION.orig.tar.gz        the source, from git archive
#     lanwake_VERSION-1~deb12u1.dsc      for Debian 12: the source package
#     lanwake_VERSION-1~deb12u1.debian.tar.xz
#     lanwake_VERSION-1~deb12u1_amd64.deb, lanwake-dbgsym_..._amd64.deb
#     lanwake_VERSION-1~deb12u1_amd64.buildinfo, ..._amd64.changes
#     lanwake_VERSION-1~deb13u1...       the same for Debian 13
#     lanwake-VERSION-win64.zip          lanwake-VERSION-win64-setup.exe
#     lanwake-VERSION-win32.zip          lanwake-VERSION-win32-setup.exe
#     built-on-debN.txt                  what the Windows files were built
#                                        with: the commit, and the versions
#                                        of MinGW-w64, NSIS... (a .buildinfo
#                                        says it for its Debian packages)
#     lanwake-VERSION-win64-lanwake.exe.pem    with a certificate: the
#     lanwake-VERSION-win64-Uninstall.exe.pem  detached signatures of the
#     lanwake-VERSION-win64-setup.exe.pem      Windows programs, and the
#     (the same three for win32)               same for win32
#     SHA256SUMS
#     SHA256SUMS.asc                     with an OpenPGP key: its signature
#
# Signed where it is given keys (scripts/sign-release.sh says which, and
# docs/building.md how): SHA256SUMS and any Debian source package with
# the OpenPGP key LANWAKE_OPENPGP_KEY; lanwake.exe, the uninstaller and the
# setup programs with the Authenticode certificate LANWAKE_AUTHENTICODE_CERT
# and its key LANWAKE_AUTHENTICODE_KEY (packaging/windows/sign.sh). Every
# signature is verified before the release is called done, and its last
# lines say whether it is signed, or not ready to publish.
#
#   scripts/release.sh [--this-debian-only] [FOLDER]
#
#   FOLDER              where lanwake-VERSION/ goes (default: release/ here);
#                       a lanwake-VERSION/ already there is replaced once
#                       the new one is complete
#   --this-debian-only  the packages for this machine's Debian only, built
#                       here, not in fresh roots of both releases (each
#                       takes some minutes): to try the script, not for a
#                       release
#
# Refuses to run from a tree with uncommitted changes. Everything is built in
# a fresh clone of HEAD, never in this tree's build folders: the Windows
# files there, and each Debian release's packages from the one source
# package (packaging/debian-build.sh: the orig tarball made once, from git
# archive of HEAD, and dpkg-buildpackage) in a fresh root of that release
# (scripts/debian-root.sh, as root, through sudo where this does not run as
# root), which installs the Build-Depends with apt-get build-dep, hands the
# packages out and removes the root itself. The builds are reproducible
# (docs/building.md): SOURCE_DATE_EPOCH is the commit's time, so the same
# commit, built with the same versions of the packages that a .buildinfo and
# built-on-debN.txt list, gives the same files wherever and whenever it is
# built, but each .buildinfo (whose Build-Date says when) and the .changes
# that holds its checksums.
#
# What it installs with apt-get it says; the builds' output goes to logs,
# whose folder it names when a step fails. On success, and when
# interrupted, it leaves nothing but the release.
#
#   scripts/release.sh --deb FOLDER ORIG
#
# builds only this Debian's packages of the orig tarball ORIG into FOLDER,
# their Build-Depends installed first: what the release runs in each
# Debian's root (or, with --this-debian-only, in the clone).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
export TZ=UTC LC_ALL=C.UTF-8
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(lanwake VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
jobs=$(nproc)

# The packages the Windows build takes, whose versions built-on-debN.txt
# records.
WIN_TOOLS="mingw-w64* g++-mingw-w64* gcc-mingw-w64* binutils-mingw-w64* nsis nsis-common zip icoutils"

# built_with FILE WHAT PATTERN...: writes FILE, which says what was built
# from which commit on which Debian, with the versions of the installed
# packages that the patterns match (given with set -f, so that the shell
# leaves them to dpkg-query).
built_with() {
    file=$1
    what=$2
    shift 2
    {
        echo "lanwake $version, commit $(git rev-parse HEAD), SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH"
        echo "$what, built on Debian $(cat /etc/debian_version) ($(. /etc/os-release &&
            echo "$VERSION_CODENAME")), $(dpkg --print-architecture), with:"
        # Installed ones only; a pattern that matches none is no fault.
        dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\n' "$@" 2>/dev/null |
            sed -n 's/^ii *//p' | LC_ALL=C sort -u
    } >"$file"
}

# This Debian's packages, from the orig tarball given: its Build-Depends
# installed, then dpkg-buildpackage (packaging/debian-build.sh).
if [ "${1:-}" = --deb ]; then
    [ $# -eq 3 ] || { echo "usage: $0 --deb FOLDER ORIG" >&2; exit 2; }
    need_packages dpkg-dev git
    packaging/debian-build.sh --build-dep "$2" "$3"
    exit 0
fi

# The Debian part of the release.
# debian_source FOLDER: the orig tarball of the clone's HEAD, made once for
# both Debian releases, so that both .dsc name the same one.
debian_source() {
    mkdir -p "$1"
    git -C "$work/lanwake" archive --format=tar --prefix="lanwake-$version/" HEAD | gzip -9n \
        >"$1/lanwake_$version.orig.tar.gz"
}
# debian_packages NUMBER CODENAME: that Debian's packages, built from the
# orig tarball in a fresh root of that release (or, for this machine's
# Debian with --this-debian-only, in the clone), copied into the release:
# the .dsc and the debian tarball, the .deb and the -dbgsym .deb, the
# .buildinfo and the .changes. The orig tarball that comes back must be the
# one that went in.
debian_packages() {
    number=$1
    codename=$2
    built=$work/deb$number
    mkdir -p "$built"
    if [ -n "$other" ]; then
        echo "== release.sh: the Debian $number packages, in a fresh Debian $number root made with debootstrap" \
            "(some minutes on two cores; as root$([ "$(id -u)" -eq 0 ] || echo ', through sudo'))"
        # Made and removed by root; the files come out as this user's.
        step "the Debian $number packages" "debian$number.log" \
            "$work/lanwake/scripts/debian-root.sh" --in "$work/source" --out "$built" "$codename" \
            scripts/release.sh --deb /out "/in/lanwake_$version.orig.tar.gz"
    else
        echo "== release.sh: the Debian $number packages, on this machine"
        step "the Debian $number packages" "debian$number.log" \
            "$work/lanwake/scripts/release.sh" --deb "$built" "$work/source/lanwake_$version.orig.tar.gz"
    fi
    cmp -s "$built/lanwake_$version.orig.tar.gz" "$work/source/lanwake_$version.orig.tar.gz" ||
        { echo "release.sh: the Debian $number packages were built from another orig tarball" >&2; exit 1; }
    for file in "$built"/lanwake_*~deb"${number}"u*.dsc "$built"/lanwake_*~deb"${number}"u*.debian.tar.* \
        "$built"/lanwake_*~deb"${number}"u*.deb "$built"/lanwake-dbgsym_*~deb"${number}"u*.deb \
        "$built"/lanwake_*~deb"${number}"u*.buildinfo "$built"/lanwake_*~deb"${number}"u*.changes; do
        [ -f "$file" ] || { echo "release.sh: the Debian $number build made no $(basename "$file")" >&2; exit 1; }
        cp "$file" "$release/"
    done
}

other=yes
if [ "${1:-}" = --this-debian-only ]; then
    other=
    shift
fi
[ $# -le 1 ] || { echo "usage: $0 [--this-debian-only] [FOLDER]" >&2; exit 2; }
dirty=$(git status --porcelain)
if [ -n "$dirty" ]; then
    echo "release.sh: the tree has uncommitted changes; commit or stash them first:" >&2
    echo "$dirty" >&2
    exit 1
fi
this=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}")
case $this in
debian:12) this=12 this_name=bookworm that=13 ;;
debian:13) this=13 this_name=trixie that=12 ;;
*) echo "release.sh: runs on Debian 12 or 13, not on $this" >&2; exit 1 ;;
esac
parent=${1:-$top/release}
mkdir -p "$parent"
out=$(cd "$parent" && pwd)/lanwake-$version

started=$(date +%s)
commit=$(git rev-parse HEAD)
logs=$(mktemp -d "${TMPDIR:-/tmp}/lanwake-release-logs.XXXXXXXX")
# The clone and its build folders, and the release until it is complete:
# beside the release, so that it is moved into place at the end.
work=$(mktemp -d "$out.work.XXXXXXXX")
interrupted=
finish() {
    status=$?
    rm -rf --one-file-system "$work"
    # A failure before any step wrote a log (keys that do not fit) keeps
    # nothing either.
    if [ "$status" -eq 0 ] || [ -n "$interrupted" ] || [ -z "$(find "$logs" -type f -size +0c)" ]; then
        rm -rf "$logs"
    else
        echo "release.sh: failed; the logs are kept in $logs" >&2
    fi
}
trap finish EXIT
trap 'interrupted=1; echo "release.sh: interrupted; nothing is kept" >&2; exit 130' INT
trap 'interrupted=1; echo "release.sh: terminated; nothing is kept" >&2; exit 143' TERM
trap 'interrupted=1; exit 129' HUP

# step WHAT LOG COMMAND...: runs COMMAND with its output in LOG, and on a
# failure shows the log's end.
step() {
    what=$1
    log=$logs/$2
    shift 2
    "$@" >"$log" 2>&1 || {
        echo "release.sh: $what failed; the end of $log:" >&2
        tail -n 20 "$log" | sed 's/^/    /' >&2
        exit 1
    }
}

echo "== release.sh: lanwake $version, $(git log -1 --format='%h %s' | cut -c1-60)"
packages="$BUILD_PACKAGES $WINDOWS_PACKAGES dpkg-dev file git"
[ -z "$other" ] || packages="$packages debootstrap util-linux"
[ -n "$other" ] || packages="$packages debhelper build-essential"
[ -z "${LANWAKE_OPENPGP_KEY:-}${LANWAKE_AUTHENTICODE_CERT:-}" ] || packages="$packages $SIGNING_PACKAGES"
# shellcheck disable=SC2086 # one word per package
LANWAKE_APT_LOG=$logs/apt.log need_packages $packages
# The keys are checked before anything is built.
"$top/scripts/sign-release.sh" check
git clone --quiet --no-hardlinks "$top" "$work/lanwake"
release=$work/lanwake-$version
mkdir "$release"

debian_source "$work/source"
cp "$work/source/lanwake_$version.orig.tar.gz" "$release/"
if [ -n "$other" ]; then
    debian_packages 12 bookworm
    debian_packages 13 trixie
else
    debian_packages "$this" "$this_name"
fi

# With a certificate, cpack signs each Windows program as it makes it, and
# keeps its detached signature in $LANWAKE_WINDOWS_SIGNATURES
# (packaging/windows/cpack-options.cmake).
if [ -n "${LANWAKE_AUTHENTICODE_CERT:-}" ]; then
    LANWAKE_WINDOWS_SIGNATURES=$work/signatures
    export LANWAKE_WINDOWS_SIGNATURES
fi
for preset in win64 win32; do
    echo "== release.sh: lanwake for Windows, $preset"
    step "lanwake for Windows, $preset" "$preset.log" sh -euc '
        cd "$1/lanwake"
        cmake --preset "$2" -DBUILD_TESTING=OFF
        cmake --build --preset "$2" --parallel "$3"
        cd "build-$2" && cpack -B "$1/$2"' sh "$work" "$preset" "$jobs"
    cp "$work/$preset/lanwake-$version-$preset.zip" "$work/$preset/lanwake-$version-$preset-setup.exe" "$release/"
    [ -z "${LANWAKE_WINDOWS_SIGNATURES:-}" ] || cp "$LANWAKE_WINDOWS_SIGNATURES/lanwake-$version-$preset-"*.pem "$release/"
done
# shellcheck disable=SC2086 # the patterns are dpkg-query's
(set -f && cd "$work/lanwake" && built_with "$release/built-on-deb$this.txt" \
    "The Windows zips and setup programs" $WIN_TOOLS)

"$work/lanwake/scripts/sign-release.sh" debian "$release"
(cd "$release" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc | sed 's|^\./||' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
"$work/lanwake/scripts/sign-release.sh" sums "$release"
"$work/lanwake/scripts/sign-release.sh" verify "$release"
rm -rf "$out"
mv "$release" "$out"
echo "== release.sh: lanwake $version ($commit), made in $(($(date +%s) - started)) s, in $out:"
(cd "$out" && find . -type f -printf '    %P\t%s bytes\n' | LC_ALL=C sort)
[ -n "$other" ] || echo "release.sh: no package for Debian $that (--this-debian-only): not a whole release"
"$work/lanwake/scripts/sign-release.sh" status
