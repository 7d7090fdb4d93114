#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian package that `cpack -G DEB` made, without installing it:
#
#   check-deb.sh lintian DEB        lintian finds no error or warning in it,
#                                   and no hardening tag at any level
#   check-deb.sh hardening DEB      its binary has no RPATH or RUNPATH and
#                                   was built with Debian's hardening flags
#   check-deb.sh dependencies DEB   its Depends were computed from the binary,
#                                   and apt can resolve them on this machine
#   check-deb.sh contents DEB       it holds the binary, the desktop entry, the
#                                   icon (SVG, and PNGs 16 to 256 pixels) and
#                                   the metainfo, and they agree
#   check-deb.sh runs DEB           its lanwake, unpacked, shows its window
#
# "runs" starts lanwake, so it runs inside sandbox/in-netns.sh and under
# sandbox/with-xvfb.sh.
set -eu

check=$1
deb=$2
app_id=io.github.lanwake.Lanwake

fail() {
    echo "check-deb.sh $check: $*" >&2
    exit 1
}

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
    # Every tag is shown; errors and warnings fail, and so does any
    # hardening tag, whatever its level. lintian's AppStream check (Debian
    # 13's lintian has one) is left to "contents", which runs the same
    # validation with the one exception that appstream-validate.sh names and
    # explains; lintian's own run fails on that one alone.
    # lintian leaves caches of the ELF files it read in TMPDIR: a folder of
    # this check's own, which goes with it.
    lintian_tmp=$(mktemp -d)
    tags=$(TMPDIR=$lintian_tmp lintian --fail-on none --display-info --info "$deb") ||
        { echo "$tags"; fail "lintian did not run"; }
    echo "$tags"
    if echo "$tags" | grep -v '^W: lanwake[^:]*: appstream-metadata-validation-failed ' | grep -q '^[EW]: '; then
        fail "lintian finds errors or warnings"
    fi
    if echo "$tags" | grep -q '^[A-Z]: lanwake[^:]*: hardening-'; then
        fail "lintian finds the binary lacks hardening"
    fi
    ;;

hardening)
    unpack
    binary=$unpacked/usr/bin/lanwake
    # Debian avoids RPATH: the binary finds its libraries where the system
    # puts them.
    if readelf --dynamic "$binary" | grep -E 'RPATH|RUNPATH'; then
        fail "usr/bin/lanwake carries a search path for libraries"
    fi
    echo "usr/bin/lanwake has no RPATH or RUNPATH"
    report=$(hardening-check "$binary") || true
    echo "$report"
    # What Debian 12's dpkg-buildflags gives with hardening=+all. It adds no
    # stack clash or control flow protection; the report shows those
    # without requiring them.
    for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
        "Read-only relocations" "Immediate binding"; do
        echo "$report" | grep -q "^ $feature: yes" || fail "hardening-check: $feature is not yes"
    done
    ;;

dependencies)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # dpkg-shlibdeps names the libraries' packages with their versions; a
    # hand-written or empty list would lack them. Debian 13 renamed
    # libqt6core6 libqt6core6t64 in its move to a 64-bit time_t, and that is
    # the name dpkg-shlibdeps gives there.
    for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
        case ", $depends" in
        *", $library (>= "* | *", ${library}t64 (>= "*) ;;
        *) fail "Depends names no $library (>= version)" ;;
        esac
    done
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
    [ -x "$unpacked/usr/bin/lanwake" ] || fail "usr/bin/lanwake is not executable"
    # The PNGs rendered from the SVG, each of the size its folder names.
    for size in 16 22 24 32 48 64 128 256; do
        png=usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
        [ -f "$unpacked/$png" ] || fail "no $png"
        file -b "$unpacked/$png" | grep -q "^PNG image data, $size x $size," ||
            fail "$png is $(file -b "$unpacked/$png")"
        echo "has $png, $size x $size"
    done
    desktop=$unpacked/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
    # The entry must start the binary the package installs and name its icon.
    grep -qx 'Exec=lanwake' "$desktop" || fail "the desktop entry does not run lanwake"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
    # Menus hide the entry when no lanwake is on PATH; desktops match the
    # running window to it by its WM_CLASS (tests/e2e/launcher-test.sh).
    grep -qx 'TryExec=lanwake' "$desktop" || fail "the desktop entry has no TryExec=lanwake"
    grep -qx 'StartupWMClass=lanwake' "$desktop" || fail "the desktop entry has no StartupWMClass=lanwake"
    # Checks the metainfo against the tree it is installed in: the desktop
    # entry it launches, the binary it provides.
    "$(dirname "$0")/appstream-validate.sh" validate-tree "$unpacked" ||
        fail "appstreamcli finds the installed tree invalid"
    ;;

runs)
    if [ "${LANWAKE_IN_NETNS:-}" != 1 ] || [ -z "${DISPLAY:-}" ]; then
        fail "run me through sandbox/in-netns.sh and sandbox/with-xvfb.sh"
    fi
    unpack
    # The platform that tests use elsewhere shows no window.
    env -u QT_QPA_PLATFORM "$unpacked/usr/bin/lanwake" &
    pid=$!
    # wait-window.sh says why when it fails: lanwake ended, or a minute went by.
    window=$("$(dirname "$0")/../sandbox/wait-window.sh" Form1 60 "$pid") || {
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        fail "the packaged lanwake showed no window"
    }
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "the packaged lanwake showed its window Form1 ($window)"
    ;;

*)
    fail "unknown check"
    ;;
esac
