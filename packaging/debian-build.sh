#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds lanwake's Debian source package and its binary packages, the way
# Debian builds a package: the orig tarball from git archive, the packaging
# in packaging/debian laid at its top as debian/, then dpkg-buildpackage
# -us -uc -sa (nothing is signed here; the .changes names the orig tarball
# too, as a first upload's does). Into FOLDER, for the Debian release this
# runs on:
#
#   lanwake_VERSION.orig.tar.gz
#   lanwake_VERSION-1~debNu1.dsc            .debian.tar.xz
#   lanwake_VERSION-1~debNu1_ARCH.deb       lanwake-dbgsym_..._ARCH.deb
#   lanwake_VERSION-1~debNu1_ARCH.buildinfo .changes
#
#   packaging/debian-build.sh [--build-dep] FOLDER [ORIG]
#
#   ORIG         an orig tarball already made (the release makes one and
#                builds both Debian releases from it); else it is made here
#                from this checkout, as HEAD has it with any change of the
#                working tree that git would commit
#   --build-dep  install the Build-Depends first (apt-get build-dep, as in a
#                fresh root; through sudo where this does not run as root)
#
# The version is packaging/debian/changelog's, 1.0.0-1 say, with the
# release's own suffix (~deb12u1 on Debian 12, ~deb13u1 on Debian 13): both
# sort below a Debian 1.0.0-1, and Debian 12's below Debian 13's. The entry
# that says so is dated at the commit's time, which dpkg-buildpackage then
# gives the build as SOURCE_DATE_EPOCH; on Debian 12, Standards-Version is
# that release's policy. What FOLDER held before is replaced.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build_dep=
if [ "${1:-}" = --build-dep ]; then
    build_dep=1
    shift
fi
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 [--build-dep] FOLDER [ORIG]" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
orig=${2:+$(realpath "$2")}
skip() { echo "SKIPPED: $*" >&2; exit 77; }
fail() { echo "debian-build.sh: $*" >&2; exit 1; }

version=$(sed -n 's/^project(lanwake VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
debian_version=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] ||
    fail "packaging/debian/changelog's version, $debian_version, is not CMakeLists.txt's, $version"
release=$(. /etc/os-release && echo "${ID:-}:${VERSION_ID:-}:${VERSION_CODENAME:-}")
case $release in
debian:[0-9]*:?*) ;;
*) fail "builds on a Debian release, not on $release" ;;
esac
number=$(echo "$release" | cut -d: -f2)
codename=$(echo "$release" | cut -d: -f3)
package_version=$debian_version~deb${number}u1

rm -rf "$out/lanwake-$version" "$out"/lanwake_* "$out"/lanwake-dbgsym_*
scratch=$(mktemp -d "$out/.source.XXXXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM HUP

if [ -z "$orig" ]; then
    git -C "$top" rev-parse --git-dir >/dev/null 2>&1 ||
        skip "the source is not a git checkout, so there is no orig tarball to make of it"
    # The tree as git would commit it now (ignored files left out), in an
    # index of this script's own; where it is HEAD's, HEAD itself, else a
    # commit of it with HEAD's time, made only to be archived, so that the
    # same files give the same tarball.
    head_time=$(git -C "$top" log -1 --format=%ct)
    tree=$(cd "$top" && export GIT_INDEX_FILE="$scratch/index" && git read-tree HEAD && git add -A . && git write-tree)
    if [ "$tree" = "$(git -C "$top" rev-parse 'HEAD^{tree}')" ]; then
        commit=HEAD
    else
        commit=$(echo "lanwake's working tree" | GIT_AUTHOR_NAME=lanwake GIT_AUTHOR_EMAIL=lanwake@example.org \
            GIT_COMMITTER_NAME=lanwake GIT_COMMITTER_EMAIL=lanwake@example.org \
            GIT_AUTHOR_DATE="@$head_time +0000" GIT_COMMITTER_DATE="@$head_time +0000" \
            git -C "$top" commit-tree "$tree")
    fi
    orig=$out/lanwake_$version.orig.tar.gz
    # gzip -n: no name or time of its own in the tarball.
    git -C "$top" archive --format=tar --prefix="lanwake-$version/" "$commit" | gzip -9n >"$orig"
    echo "debian-build.sh: $(basename "$orig") from git archive of $( [ "$commit" = HEAD ] &&
        git -C "$top" rev-parse --short HEAD || echo "the working tree (HEAD $(git -C "$top" rev-parse --short HEAD) with changes)")"
elif [ "$orig" != "$out/lanwake_$version.orig.tar.gz" ]; then
    cp "$orig" "$out/lanwake_$version.orig.tar.gz"
fi

# The unpacked source, with debian/ at its top as packaging/debian in it.
source=$out/lanwake-$version
tar -xzf "$out/lanwake_$version.orig.tar.gz" -C "$out"
[ -d "$source/packaging/debian" ] || fail "the orig tarball has no lanwake-$version/packaging/debian"
cp -R "$source/packaging/debian" "$source/debian"
# This release's entry at the top of debian/changelog.
date=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    date=$SOURCE_DATE_EPOCH
elif [ -n "${head_time:-}" ]; then
    date=$head_time
fi
maintainer=$(sed -n 's/^Maintainer: //p' "$source/debian/control")
{
    printf 'lanwake (%s) %s; urgency=medium\n\n' "$package_version" "$codename"
    printf '  * Built for Debian %s (%s).\n\n' "$number" "$codename"
    printf ' -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -R -d "@$date")"
    cat "$source/packaging/debian/changelog"
} >"$source/debian/changelog"

# The policy version that the release's own lintian knows as the latest:
# debian/control names Debian 13's, which Debian 12's lintian takes for a
# version from the future.
case $number in
12) sed -i 's/^Standards-Version: .*/Standards-Version: 4.6.2/' "$source/debian/control" ;;
esac

if [ -n "$build_dep" ]; then
    # The name of apt's own user reads the folder.
    chmod -R a+rX "$source"
    sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    (cd "$source" && $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=1200 build-dep -y -q --no-install-recommends ./) ||
        fail "apt-get build-dep failed"
fi

jobs=${LANWAKE_JOBS:-$(nproc)}
started=$(date +%s)
(cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
    dpkg-buildpackage -us -uc -sa) || fail "dpkg-buildpackage failed"
rm -rf "$source"
echo "debian-build.sh: lanwake $package_version for Debian $number built in $(($(date +%s) - started)) s, in $out:"
(cd "$out" && ls -1 lanwake_* lanwake-dbgsym_* | sed 's/^/    /')
