#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian packages that packaging/debian-build.sh made in FOLDER,
# without installing them, for what debhelper does not do by itself and
# lintian does not look at:
#
#   check-deb.sh lintian FOLDER        lintian --pedantic finds nothing in the
#                                      source and binary packages (the
#                                      .changes) but what only an upload can
#                                      mend (docs/building.md lists them)
#   check-deb.sh dependencies FOLDER   the package depends on the exact Qt it
#                                      was built against where it uses Qt's
#                                      private header (Qt older than 6.8), on
#                                      none otherwise, and apt can install it
#                                      on this machine
#   check-deb.sh contents FOLDER       it holds the binary, the desktop entry,
#                                      the icon (SVG, and PNGs 16 to 256
#                                      pixels), the metainfo and a copyright
#                                      that says LICENSE again, and they agree
#   check-deb.sh runs FOLDER           the package's own test
#                                      (debian/tests/sends-packet) against its
#                                      lanwake, unpacked
#
# "runs" starts lanwake and sends, so it runs inside sandbox/in-netns.sh and
# under sandbox/with-xvfb.sh.
set -eu

check=$1
folder=$2
top=$(cd "$(dirname "$0")/.." && pwd)
app_id=io.github.lanwake.Lanwake

fail() {
    echo "check-deb.sh $check: $*" >&2
    exit 1
}

deb=$(ls "$folder"/lanwake_*.deb 2>/dev/null) || fail "no lanwake_*.deb in $folder"
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "more than one lanwake_*.deb in $folder"
unpacked=
lintian_tmp=
cleanup() {
    [ -z "$unpacked" ] || rm -rf "$unpacked"
    [ -z "$lintian_tmp" ] || rm -rf "$lintian_tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
unpack() {
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
}

case $check in
lintian)
    changes=$(ls "$folder"/lanwake_*.changes) || fail "no .changes in $folder"
    # Every tag is shown, down to the pedantic ones. Any tag fails, but
    # these, which only an upload to Debian can mend:
    # new-package-should-close-itp-bug: the bug that says a package is on
    # its way into Debian (an ITP) is filed by whoever uploads it.
    # debian-watch-file-is-missing: a watch file needs a place where
    # releases are published for download, which lanwake has not yet.
    # no-homepage-field, upstream-metadata-missing-bug-tracking,
    # upstream-metadata-missing-repository: the same, for the project's
    # page, its bug tracker and its public repository.
    # initial-upload-closes-no-bugs: the first upload's changelog closes its
    # ITP.
    # lintian's AppStream check (Debian 13's lintian has one) is left to
    # "contents", which runs the same validation with the one exception that
    # appstream-validate.sh names and explains.
    # lintian leaves caches of the ELF files it read in TMPDIR: a folder of
    # this check's own, which goes with it.
    lintian_tmp=$(mktemp -d)
    tags=$(TMPDIR=$lintian_tmp lintian --pedantic --display-info --display-experimental --fail-on none \
        --info "$changes") || { echo "$tags"; fail "lintian did not run"; }
    echo "$tags"
    left=$(echo "$tags" | grep -E '^[EWIPX]: ' | grep -vE '^[EWIPX]: lanwake[^:]*: (new-package-should-close-itp-bug|debian-watch-file-is-missing|no-homepage-field|upstream-metadata-missing-bug-tracking|upstream-metadata-missing-repository|initial-upload-closes-no-bugs|appstream-metadata-validation-failed)( |$)') || true
    if [ -n "$left" ]; then
        echo "$left" >&2
        fail "lintian finds the above"
    fi
    ;;

dependencies)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    case ", $depends," in
    *", qt6-base-abi (= "*) abi=yes ;;
    *) abi= ;;
    esac
    if dpkg --compare-versions "$qt" lt 6.8~; then
        [ -n "$abi" ] || fail "built against Qt $qt, older than 6.8, but no qt6-base-abi (= version) in Depends"
        echo "built against Qt $qt, whose private header it uses: $(echo "$depends" | tr ',' '\n' | grep qt6-base-abi)"
    else
        [ -z "$abi" ] || fail "built against Qt $qt, which needs no private header, but depends on qt6-base-abi"
        echo "built against Qt $qt: no qt6-base-abi in Depends"
    fi
    # --simulate installs nothing; it fails when a dependency cannot be met.
    simulated=$(mktemp)
    LC_ALL=C apt-get install --simulate "$(realpath "$deb")" >"$simulated" 2>&1 ||
        { cat "$simulated" >&2; rm -f "$simulated"; fail "apt cannot install it"; }
    grep -E '^(Inst|Conf) ' "$simulated"
    rm -f "$simulated"
    ;;

contents)
    unpack
    for file in usr/bin/lanwake \
        "usr/share/applications/$app_id.desktop" \
        "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
        "usr/share/metainfo/$app_id.metainfo.xml" \
        usr/share/man/man1/lanwake.1.gz \
        usr/share/doc/lanwake/copyright; do
        [ -f "$unpacked/$file" ] || fail "no $file"
        echo "has $file"
    done
    # The copyright file says LICENSE again in Debian's format (the text
    # indented by one space, " ." for an empty line): the same holder, the
    # same text.
    copyright=$unpacked/usr/share/doc/lanwake/copyright
    holder=$(sed -n 's/^Copyright: //p' "$copyright" | head -n 1)
    { printf 'MIT License\n\nCopyright (c) %s\n\n' "$holder"
      # The text is the stand-alone licence paragraph's, the second
      # "License: MIT" (the first is the files' paragraph's).
      awk 'text { print } /^License: MIT$/ { if (++seen == 2) text = 1 }' "$copyright" |
          sed 's/^ \.$//; s/^ //'; } >"$unpacked/LICENSE.again"
    cmp -s "$unpacked/LICENSE.again" "$top/LICENSE" ||
        { diff -u "$top/LICENSE" "$unpacked/LICENSE.again" >&2 || true; fail "the copyright file and LICENSE differ"; }
    echo "the copyright file says LICENSE again (Copyright $holder)"
    # The PNGs rendered from the SVG, each of the size its folder names.
    for size in 16 22 24 32 48 64 128 256; do
        png=usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
        [ -f "$unpacked/$png" ] || fail "no $png"
        file -b "$unpacked/$png" | grep -q "^PNG image data, $size x $size," ||
            fail "$png is $(file -b "$unpacked/$png")"
        echo "has $png, $size x $size"
    done
    desktop=$unpacked/usr/share/applications/$app_id.desktop
    # The entry must start the binary the package installs and name its icon.
    grep -qx 'Exec=lanwake' "$desktop" || fail "the desktop entry does not run lanwake"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
    # Menus hide the entry when no lanwake is on PATH; desktops match the
    # running window to it by its WM_CLASS (tests/e2e/launcher-test.sh).
    grep -qx 'TryExec=lanwake' "$desktop" || fail "the desktop entry has no TryExec=lanwake"
    grep -qx 'StartupWMClass=lanwake' "$desktop" || fail "the desktop entry has no StartupWMClass=lanwake"
    echo "the desktop entry runs lanwake (Exec, TryExec), names its icon and its window (StartupWMClass)"
    # Checks the metainfo against the tree it is installed in: the desktop
    # entry it launches, the binary it provides.
    "$top/packaging/appstream-validate.sh" validate-tree "$unpacked" ||
        fail "appstreamcli finds the installed tree invalid"
    ;;

runs)
    if [ "${LANWAKE_IN_NETNS:-}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
        fail "run me through sandbox/in-netns.sh and sandbox/with-xvfb.sh"
    fi
    unpack
    # As autopkgtest runs it: from the top of the source, the lanwake on
    # PATH the package's.
    (cd "$top" && PATH=$unpacked/usr/bin:$PATH packaging/debian/tests/sends-packet --inside) ||
        fail "the package's own test failed"
    ;;

*)
    fail "unknown check"
    ;;
esac
