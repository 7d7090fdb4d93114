#!/bin/sh
# SPDX-License-Identifier: MIT
# The packages are reproducible: the same source, built again in another
# folder, some minutes later, in another time zone, with another umask for
# the build and, where this runs as root, as another user (nobody), gives
# the same bytes.
# The first build is the one the suite has just made (the presets shipped
# and win64, whose packages their tests made with cpack); the second is
# made here from a copy of the source (the app and win64 presets, without
# tests), with SOURCE_DATE_EPOCH set as the first one's configure found it.
# Compared byte for byte: the Debian package, the win64 zip and setup
# program, and the win64 lanwake.exe before it is stripped (so that a build
# folder in its debugging data shows). Where one differs, diffoscope (if
# installed) shows where.
# usage: packaging/reproducible-test.sh BUILD BUILD-WIN64
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "$1" && pwd)
first_win64=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*" >&2; exit 77; }

git -C "$top" rev-parse --git-dir >/dev/null 2>&1 || skip "the source is not a git checkout, so there is nothing to copy it by"
epoch=$(sed -n 's/^set(CPACK_LANWAKE_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' "$first/CPackConfig.cmake")
[ -n "$epoch" ] || skip "the first build had no SOURCE_DATE_EPOCH and no commit time (cmake/reproducible.cmake)"
deb=$(ls "$first"/package/lanwake_*.deb)
zip=$(ls "$first_win64"/package/lanwake-*-win64.zip)
setup=$(ls "$first_win64"/package/lanwake-*-win64-setup.exe)

# In /var/tmp, on disk as the first build is, not in /tmp, which is tmpfs on
# Debian 13: the .deb's Installed-Size depends on the filesystem it is
# staged on (docs/building.md).
scratch=$(mktemp -d /var/tmp/lanwake-reproducible.XXXXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A longer path than the first build's, so that a folder left in a file
# changes its length too.
copy=$scratch/another/folder/for/the/second/build/lanwake
mkdir -p "$copy"
# What git knows of, as the working tree has it: uncommitted changes are
# built too, build folders are not.
(cd "$top" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$top" && tar --null -T - -cf -) | tar -xf - -C "$copy"

as=
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    chown -R nobody "$scratch"
    as="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
started=$(date +%s)
# Another time zone, at the far side of the date line; another umask for
# the build. cpack itself runs with umask 022: CPack writes the .deb's
# three members with the modes the umask gives (docs/building.md).
(cd "$copy" && umask 002 && $as env HOME="$scratch" TZ=Etc/GMT-14 SOURCE_DATE_EPOCH="$epoch" sh -eu -c '
    cmake --preset app >/dev/null
    cmake --build --preset app --parallel "$(nproc)" >/dev/null
    (cd build && umask 022 && cpack -G DEB >/dev/null)
    cmake --preset win64 -DBUILD_TESTING=OFF >/dev/null
    cmake --build --preset win64 --parallel "$(nproc)" >/dev/null
    (cd build-win64 && umask 022 && cpack >/dev/null)
') || { echo "FAILED: the second build failed" >&2; exit 1; }
echo "the second build, in $copy${as:+, as nobody}, took $(($(date +%s) - started)) s"

status=0
compare() {
    second=$2
    if cmp -s "$1" "$second"; then
        echo "identical: $(basename "$1") ($(stat -c %s "$1") bytes, sha256 $(sha256sum <"$1" | cut -c1-16)...)"
        return
    fi
    status=1
    echo "FAILED: $(basename "$1") differs between the two builds: $(cmp -l "$1" "$second" 2>/dev/null | wc -l) bytes," \
        "$(stat -c %s "$1") and $(stat -c %s "$second") long" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$1" "$second" | head -n 200 >&2 || true
    fi
}
compare "$deb" "$copy/build/$(basename "$deb")"
compare "$zip" "$copy/build-win64/$(basename "$zip")"
compare "$setup" "$copy/build-win64/$(basename "$setup")"
compare "$first_win64/win/lanwake.exe" "$copy/build-win64/win/lanwake.exe"
exit "$status"
