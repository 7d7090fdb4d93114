#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes every file of a lanwake release, from the commit checked out, into
# one folder, with their checksums:
#
#   release/lanwake-VERSION/
#     deb12/lanwake_VERSION_amd64.deb      for Debian 12
#     deb13/lanwake_VERSION_amd64.deb      for Debian 13
#     lanwake-VERSION-win64.zip            lanwake-VERSION-win64-setup.exe
#     lanwake-VERSION-win32.zip            lanwake-VERSION-win32-setup.exe
#     SHA256SUMS
#
#   scripts/release.sh [--this-debian-only] [FOLDER]
#
#   FOLDER              where lanwake-VERSION/ goes (default: release/ here);
#                       a lanwake-VERSION/ already there is replaced
#   --this-debian-only  the package for this machine's Debian only, not the
#                       other one (which takes a fresh Debian root, about ten
#                       minutes): to try the script, not for a release
#
# Refuses to run from a tree with uncommitted changes. Everything is built in
# a fresh clone of HEAD, never in this tree's build folders: the package for
# this machine's Debian (12 or 13) here, the other one in a fresh root of
# that release (scripts/debian-root.sh, which needs root). The builds are
# reproducible (docs/building.md): SOURCE_DATE_EPOCH is the commit's time,
# the time zone UTC and the umask 022, so the same commit gives the same
# SHA256SUMS wherever and whenever it is built.
#
#   scripts/release.sh --deb FOLDER
#
# builds only the Debian package of this checkout, into FOLDER: what the
# release runs in the clone, and in the other Debian's root.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
umask 022
export TZ=UTC LC_ALL=C.UTF-8
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(lanwake VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
jobs=$(nproc)

# The Debian package, with this machine's Debian: the preset app, cpack.
if [ "${1:-}" = --deb ]; then
    [ $# -eq 2 ] || { echo "usage: $0 --deb FOLDER" >&2; exit 2; }
    need_packages $BUILD_PACKAGES dpkg-dev file
    cmake --preset app >/dev/null
    cmake --build --preset app --parallel "$jobs" >/dev/null
    mkdir -p "$2"
    (cd build && cpack -G DEB -B "$2" >/dev/null)
    rm -rf "$2/_CPack_Packages"
    ls "$2"/lanwake_"$version"_*.deb
    exit 0
fi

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
debian:12) this=12 that=13 that_name=trixie ;;
debian:13) this=13 that=12 that_name=bookworm ;;
*) echo "release.sh: runs on Debian 12 or 13, not on $this" >&2; exit 1 ;;
esac

started=$(date +%s)
need_packages $BUILD_PACKAGES $WINDOWS_PACKAGES dpkg-dev file git
parent=${1:-$top/release}
mkdir -p "$parent"
out=$(cd "$parent" && pwd)/lanwake-$version
rm -rf "$out"
mkdir -p "$out"
# On the disk that holds the release, not in /tmp, which is tmpfs on
# Debian 13: the .deb's Installed-Size depends on the filesystem it is
# staged on (docs/building.md).
work=$(mktemp -d "$out.work.XXXXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
commit=$(git rev-parse HEAD)
echo "== release.sh: lanwake $version, $(git log -1 --format='%h %s' | cut -c1-60)"
git clone --quiet --no-hardlinks "$top" "$work/lanwake"

echo "== release.sh: the Debian $this package"
"$work/lanwake/scripts/release.sh" --deb "$out/deb$this" >/dev/null

for preset in win64 win32; do
    echo "== release.sh: lanwake for Windows, $preset"
    (cd "$work/lanwake" && cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null &&
        cmake --build --preset "$preset" --parallel "$jobs" >/dev/null &&
        cd "build-$preset" && cpack -B "$work/$preset" >/dev/null)
    cp "$work/$preset/lanwake-$version-$preset.zip" "$work/$preset/lanwake-$version-$preset-setup.exe" "$out/"
done

if [ -n "$other" ]; then
    echo "== release.sh: the Debian $that package, in a fresh Debian $that root"
    # Under /var/tmp, as debian-root.sh's roots are, not in a /tmp that may
    # be small.
    roots=$(mktemp -d /var/tmp/lanwake-release.XXXXXXXX)
    trap 'rm -rf --one-file-system "$work" "$roots"' EXIT
    LANWAKE_ROOTS=$roots "$top/scripts/debian-root.sh" --keep "$that_name" \
        scripts/release.sh --deb /src/lanwake/release-deb
    root=$(echo "$roots"/lanwake-"$that_name".*)
    [ -d "$root" ] || { echo "release.sh: the Debian $that root is not where it was made" >&2; exit 1; }
    [ "$(git -C "$root/src/lanwake" rev-parse HEAD)" = "$commit" ] ||
        { echo "release.sh: the Debian $that root built another commit" >&2; exit 1; }
    mkdir "$out/deb$that"
    cp "$root"/src/lanwake/release-deb/lanwake_"$version"_*.deb "$out/deb$that/"
fi

(cd "$out" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
echo "== release.sh: lanwake $version ($commit) in $out:"
(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\t%s bytes\n' | LC_ALL=C sort)
cat "$out/SHA256SUMS"
[ -n "$other" ] || echo "release.sh: no package for Debian $that (--this-debian-only): not a whole release"
echo "== release.sh: made in $(($(date +%s) - started)) s"
