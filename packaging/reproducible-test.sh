#!/bin/sh
# SPDX-License-Identifier: MIT
# The packages are reproducible: the same source, built again in another
# folder on another kind of filesystem, some minutes later, in another time
# zone, under umask 002 and, where this runs as root, as another user
# (nobody), gives the same bytes.
# The first build is the one the suite has just made (the presets shipped,
# win64 and win32, whose packages their tests made: the Debian ones with
# packaging/debian-build.sh, the Windows ones with cpack). The second is
# made here: the Debian packages as anyone would rebuild them from the
# source package, its .dsc unpacked with dpkg-source -x and built with
# dpkg-buildpackage -b (which takes SOURCE_DATE_EPOCH from its
# debian/changelog); the Windows ones from a copy of the source (the win64
# and win32 presets, without tests), with SOURCE_DATE_EPOCH set as the first
# one's configure found it. It is made on a tmpfs (/dev/shm) where the
# first lies on a disk, and on the disk (/var/tmp) where the first lies on
# a tmpfs.
# Compared byte for byte: the Debian package and its debug symbols' package,
# the win64 and win32 zips and setup programs, and both lanwake.exe before
# they are stripped (so that a build folder in their debugging data shows).
# Where one differs, diffoscope (if installed) shows where.
# And the signed Windows files, as a release has them: the first build's
# zip and setup program signed with a throwaway certificate made here
# (packaging/windows/sign.sh), and their detached signatures attached to
# the second build, by its cpack and by hand to its lanwake.exe, as
# docs/building.md tells a user to: the same bytes.
# usage: packaging/reproducible-test.sh BUILD BUILD-WIN64 BUILD-WIN32
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 BUILD BUILD-WIN64 BUILD-WIN32" >&2; exit 2; }
first=$(cd "$1" && pwd)
first_win64=$(cd "$2" && pwd)
first_win32=$(cd "$3" && pwd)
skip() { echo "SKIPPED: $*" >&2; exit 77; }

git -C "$top" rev-parse --git-dir >/dev/null 2>&1 || skip "the source is not a git checkout, so there is nothing to copy it by"
epoch=$(sed -n 's/^set(CPACK_LANWAKE_SOURCE_DATE_EPOCH "\([0-9]*\)")$/\1/p' "$first_win64/CPackConfig.cmake")
[ -n "$epoch" ] || skip "the first build had no SOURCE_DATE_EPOCH and no commit time (cmake/reproducible.cmake)"
dsc=$(ls "$first"/package/lanwake_*.dsc) || skip "the first build made no Debian source package (package_build)"

if [ "$(stat -f -c %T "$first")" = tmpfs ]; then
    place=/var/tmp
else
    place=/dev/shm
fi
scratch=$(mktemp -d "$place/lanwake-reproducible.XXXXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
chmod 755 "$scratch"
echo "the first build is on $(stat -f -c %T "$first"), the second on $(stat -f -c %T "$scratch") ($place)"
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
# Another time zone, at the far side of the date line; umask 002, cpack
# included.
# The source package, unpacked beside the copy, in a folder as long.
debian=$scratch/another/folder/for/the/second/debian/build
mkdir -p "$debian"
cp "$dsc" "$(dirname "$dsc")"/lanwake_*.orig.tar.* "$(dirname "$dsc")"/lanwake_*.debian.tar.* "$debian/"
[ -z "$as" ] || chown -R nobody "$scratch"
(cd "$debian" && umask 002 && $as env HOME="$scratch" TZ=Etc/GMT-14 sh -eu -c '
    dpkg-source -x "$1" source >../source.log 2>&1 || { cat ../source.log >&2; exit 1; }
    cd source && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b >../build.log 2>&1 ||
        { tail -n 40 ../build.log >&2; exit 1; }' sh "$(basename "$dsc")") ||
    { echo "FAILED: the second Debian build failed" >&2; exit 1; }
(cd "$copy" && umask 002 && $as env HOME="$scratch" TZ=Etc/GMT-14 SOURCE_DATE_EPOCH="$epoch" sh -eu -c '
    for preset in win64 win32; do
        cmake --preset $preset -DBUILD_TESTING=OFF >/dev/null
        cmake --build --preset $preset --parallel "$(nproc)" >/dev/null
        (cd build-$preset && cpack >/dev/null)
    done
') || { echo "FAILED: the second build failed" >&2; exit 1; }
echo "the second build, in $copy${as:+, as nobody}, took $(($(date +%s) - started)) s"

status=0
compare() { # FIRST SECOND [NAME]
    second=$2
    name=${3:-$(basename "$1")}
    if cmp -s "$1" "$second"; then
        echo "identical: $name ($(stat -c %s "$1") bytes, sha256 $(sha256sum <"$1" | cut -c1-16)...)"
        return
    fi
    status=1
    echo "FAILED: $name differs between the two builds: $(cmp -l "$1" "$second" 2>/dev/null | wc -l) bytes," \
        "$(stat -c %s "$1") and $(stat -c %s "$second") long" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$1" "$second" | head -n 200 >&2 || true
    fi
}
for deb in "$first"/package/lanwake_*.deb "$first"/package/lanwake-dbgsym_*.deb; do
    compare "$deb" "$debian/$(basename "$deb")"
done
for preset in win64 win32; do
    if [ $preset = win64 ]; then first_win=$first_win64; else first_win=$first_win32; fi
    for package in "$first_win"/package/lanwake-*-"$preset".zip "$first_win"/package/lanwake-*-"$preset"-setup.exe; do
        compare "$package" "$copy/build-$preset/$(basename "$package")"
    done
    compare "$first_win/win/lanwake.exe" "$copy/build-$preset/win/lanwake.exe" "lanwake.exe ($preset, unstripped)"
done

if ! command -v osslsigncode >/dev/null; then
    echo "SKIPPED: the signed files: osslsigncode is not installed" >&2
    exit "$status"
fi
signing_started=$(date +%s)
keys=$scratch/keys
mkdir -m 700 "$keys"
(umask 077 && openssl rand -hex 24 >"$keys/pass")
openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -subj '/CN=lanwake reproducible test' \
    -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=codeSigning' \
    -keyout "$keys/key.pem" -passout "file:$keys/pass" -out "$keys/cert.pem" >/dev/null 2>&1 ||
    { echo "FAILED: openssl could not make a certificate" >&2; exit 1; }
for preset in win64 win32; do
    if [ $preset = win64 ]; then first_win=$first_win64; else first_win=$first_win32; fi
    signatures=$scratch/signatures-$preset
    # Signed, as scripts/release.sh signs them.
    LANWAKE_WINDOWS_SIGNATURES=$signatures LANWAKE_AUTHENTICODE_CERT=$keys/cert.pem \
        LANWAKE_AUTHENTICODE_KEY=$keys/key.pem LANWAKE_AUTHENTICODE_PASS_FILE=$keys/pass \
        cpack --config "$first_win/CPackConfig.cmake" -B "$scratch/signed-$preset" >"$scratch/signed-$preset.log" 2>&1 ||
        { cat "$scratch/signed-$preset.log" >&2; echo "FAILED: the signed $preset packages" >&2; exit 1; }
    chmod -R go+rX "$signatures"
    # Rebuilt from the second build with the signatures alone, as a user
    # rebuilds a release.
    (cd "$copy/build-$preset" && $as env HOME="$scratch" TZ=Etc/GMT-14 SOURCE_DATE_EPOCH="$epoch" \
        LANWAKE_WINDOWS_SIGNATURES="$signatures" cpack -B "$copy/signed-$preset" >"$copy/signed-$preset.log" 2>&1) ||
        { cat "$copy/signed-$preset.log" >&2; echo "FAILED: the second build's $preset packages with the signatures" >&2; exit 1; }
    for package in "$scratch/signed-$preset"/lanwake-*.zip "$scratch/signed-$preset"/lanwake-*-setup.exe; do
        compare "$package" "$copy/signed-$preset/$(basename "$package")" "$(basename "$package") (signed)"
    done
    # By hand: the second build's unsigned lanwake.exe, from its zip, and
    # the detached signature of the release's.
    mkdir "$scratch/unsigned-$preset" "$scratch/signed-zip-$preset"
    unzip -q "$copy/build-$preset"/lanwake-*-"$preset".zip -d "$scratch/unsigned-$preset"
    unzip -q "$scratch/signed-$preset"/lanwake-*-"$preset".zip -d "$scratch/signed-zip-$preset"
    osslsigncode attach-signature -sigin "$signatures"/lanwake-*-"$preset"-lanwake.exe.pem -CAfile "$keys/cert.pem" \
        -in "$scratch/unsigned-$preset"/*/lanwake.exe -out "$scratch/attached-$preset.exe" >/dev/null ||
        { echo "FAILED: the signature of lanwake.exe ($preset) does not attach to the second build's" >&2; exit 1; }
    compare "$scratch/signed-zip-$preset"/*/lanwake.exe "$scratch/attached-$preset.exe" \
        "lanwake.exe ($preset, signed; its signature attached by hand)"
done
echo "the signed files, signed and rebuilt, took $(($(date +%s) - signing_started)) s"
exit "$status"
