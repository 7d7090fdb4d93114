# SPDX-License-Identifier: MIT
# Sourced by run.sh and test.sh: installs the Debian packages named, skipping
# those already installed. Uses sudo when not root.

need_packages() {
    missing=
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing="$missing $package"
        fi
    done
    [ -n "$missing" ] || return 0

    if [ "$(id -u)" -eq 0 ]; then
        sudo=
    elif command -v sudo >/dev/null; then
        sudo=sudo
    else
        echo "lanwake: needs these Debian packages, and root or sudo to install them:$missing" >&2
        exit 1
    fi
    # apt-get's output goes to $LANWAKE_APT_LOG where that is set (a
    # release's log); the line that says what is installed stays here.
    echo "lanwake: installing$missing${LANWAKE_APT_LOG:+ (apt-get writes to $LANWAKE_APT_LOG)}"
    # Another apt or dpkg at work (an upgrade, a second build) is waited for
    # rather than taken for a failure.
    (
        [ -z "${LANWAKE_APT_LOG:-}" ] || exec >>"$LANWAKE_APT_LOG" 2>&1
        $sudo apt-get -o DPkg::Lock::Timeout=1200 update -q
        # shellcheck disable=SC2086 # one word per package
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 install -y -q --no-install-recommends $missing
    )
}

# What building lanwake takes.
# librsvg2-bin renders the icon's PNGs from its SVG. The seats watched on
# Wayland (ui/frontwatch.h) take wayland-client (libwayland-dev), Qt's
# private headers and pkg-config; with Qt 6.4, the request for attention
# there (ui/waylandattention.h) takes wayland-scanner and wayland-protocols'
# XML as well.
BUILD_PACKAGES="cmake make g++ qt6-base-dev libgl-dev libxcb1-dev librsvg2-bin libwayland-dev wayland-protocols qt6-base-private-dev pkgconf"
# What building lanwake.exe (MinGW-w64, GoogleTest's sources, the icon, the
# installer) and testing it under Wine take.
WINDOWS_PACKAGES="mingw-w64 g++-mingw-w64 googletest librsvg2-bin icoutils nsis zip unzip wine64 fonts-wine"
# What signing a release and checking its signatures take
# (scripts/sign-release.sh, packaging/windows/sign.sh): osslsigncode for
# Authenticode, gpg, debsign and dscverify for the source packages, and
# openssl, which reads the certificates.
SIGNING_PACKAGES="osslsigncode gnupg devscripts openssl"
