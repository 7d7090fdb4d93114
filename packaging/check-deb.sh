#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks the Debian package that `cpack -G DEB` made, without installing it:
#
#   check-deb.sh lintian DEB        lintian finds no error in it
#   check-deb.sh dependencies DEB   its Depends were computed from the binary,
#                                   and apt can resolve them on this machine
#   check-deb.sh contents DEB       it holds the binary, the desktop entry, the
#                                   icon and the metainfo, and they agree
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
cleanup() { [ -z "$unpacked" ] || rm -rf "$unpacked"; }
trap cleanup EXIT
unpack() {
    unpacked=$(mktemp -d)
    dpkg-deb -x "$deb" "$unpacked"
}

case $check in
lintian)
    # Warnings and notes are shown; errors fail.
    lintian --fail-on error --info "$deb"
    ;;

dependencies)
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # dpkg-shlibdeps names the libraries' packages with their versions; a
    # hand-written or empty list would lack them.
    for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
        case ", $depends" in
        *", $library (>= "*) ;;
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
    desktop=$unpacked/usr/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
    # The entry must start the binary the package installs and name its icon.
    grep -qx 'Exec=lanwake' "$desktop" || fail "the desktop entry does not run lanwake"
    grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
    # Checks the metainfo against the tree it is installed in: the desktop
    # entry it launches, the binary it provides.
    appstreamcli validate-tree --no-net "$unpacked" || fail "appstreamcli finds the installed tree invalid"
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
