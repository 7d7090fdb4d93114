#!/bin/sh
# SPDX-License-Identifier: MIT
# A signed release, made with keys of the test's own in its scratch folder:
# a throwaway OpenPGP key (a GnuPG home of its own) and a throwaway
# self-signed code-signing certificate whose key has a password, and a
# time-stamping authority on this namespace's 127.0.0.1. The
# packages of this Windows build are made by cpack as scripts/release.sh
# makes them, signed, into a release folder with a tiny Debian source
# package of the test's own, and scripts/sign-release.sh signs and checks
# that folder as the release does. Then:
#   - every signature verifies: SHA256SUMS.asc, each Windows program
#     (lanwake.exe in the zip, the setup program, the uninstaller), the
#     .dsc and the .changes (dscverify, and dpkg-source -x where it reads
#     the user's keys);
#   - a changed byte fails its check: in SHA256SUMS, in the setup program,
#     in lanwake.exe, in the .dsc;
#   - the detached signatures, attached by cpack to the same build without
#     the keys, give the signed zip and setup program byte for byte;
#   - installed under Wine, lanwake.exe and the uninstaller carry the
#     signature;
#   - the password is on no process's command line while cpack signs, and
#     neither it nor the key is in the release, the logs or /tmp;
#   - sign-release.sh refuses keys that do not fit, and says when a release
#     is not signed.
# Run it through in-netns.sh (Wine) and with-xvfb.sh.
# usage: signing-test.sh BUILD-DIR VERSION ARCHITECTURE
set -eu
build=$(cd "$1" && pwd)
version=$2
arch=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
lib=$top/tests/lib
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wine.sh"
require_netns
require_tools osslsigncode gpg debsign dscverify dpkg-source dpkg-genchanges openssl unzip python3 strace
scratch_start
name=lanwake-$version-$arch
started=$(date +%s)

# The keys. A home of the test's own, whose GnuPG home is also where
# dpkg-source looks for the keys it trusts ($HOME/.gnupg/trustedkeys.gpg).
export HOME="$dir/home"
export GNUPGHOME="$HOME/.gnupg"
mkdir -p "$GNUPGHOME"
chmod 700 "$HOME" "$GNUPGHOME"
stop_agent() { gpgconf --kill gpg-agent 2>/dev/null || true; wine_stop; }
before_cleanup=stop_agent
gpg --batch --quiet --passphrase '' --quick-generate-key 'lanwake test <test@lanwake.invalid>' ed25519 sign 1d \
    >"$dir/gpg.log" 2>&1 || fail "gpg could not make a key"
fpr=$(gpg --batch --with-colons --fingerprint test@lanwake.invalid 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
# The public key, as a user who trusts it exports it there.
gpg --batch --export "$fpr" >"$GNUPGHOME/trustedkeys.gpg"
keys=$dir/keys
mkdir -m 700 "$keys"
# A password no other file holds: written by openssl, read from the file.
(umask 077 && openssl rand -hex 24 >"$keys/pass")
openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -subj '/CN=lanwake test signer' \
    -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=codeSigning' \
    -keyout "$keys/key.pem" -passout "file:$keys/pass" -out "$keys/cert.pem" >"$dir/openssl.log" 2>&1 ||
    fail "openssl could not make a certificate"
export LANWAKE_OPENPGP_KEY="$fpr"
export LANWAKE_AUTHENTICODE_CERT="$keys/cert.pem" LANWAKE_AUTHENTICODE_KEY="$keys/key.pem"
export LANWAKE_AUTHENTICODE_PASS_FILE="$keys/pass"
# The lines a leak would show: the password, and a line of the key's body.
sed -n 2p "$keys/key.pem" >"$keys/patterns"
cat "$keys/pass" >>"$keys/patterns"
echo "throwaway keys: OpenPGP $fpr, a self-signed code-signing certificate ($(($(date +%s) - started)) s);" \
    "$(osslsigncode --version 2>/dev/null | head -n 1 | sed "s/, using://"), $(gpg --version | head -n 1)"

# The time-stamping authority, with a certificate of its own.
tsa=$dir/tsa
mkdir "$tsa"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=lanwake test time stamps' \
    -addext 'keyUsage=critical,digitalSignature' -addext 'extendedKeyUsage=critical,timeStamping' \
    -keyout "$tsa/key.pem" -out "$tsa/cert.pem" >/dev/null 2>&1 || fail "openssl could not make the TSA's certificate"
echo 01 >"$tsa/serial"
cat >"$tsa/tsa.cnf" <<EOF
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = $tsa/serial
signer_cert = $tsa/cert.pem
signer_key = $tsa/key.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
EOF
start tsa python3 "$top/packaging/windows/timestamp-authority.py" 8318 "$tsa/tsa.cnf"
for _ in $(seq 50); do
    python3 -c 'import socket; socket.create_connection(("127.0.0.1", 8318), 1)' 2>/dev/null && break
    sleep 0.1
done
export LANWAKE_TIMESTAMP_URL=http://127.0.0.1:8318/

"$top/scripts/sign-release.sh" check 2>"$dir/check.log" || fail "sign-release.sh check refused the keys: $(cat "$dir/check.log")"

# The packages, signed as cpack makes them, with the command line of every
# program that cpack starts, and they start, traced (strace, each execve):
# a watch of /proc/*/cmdline would miss osslsigncode, which runs for a few
# milliseconds.
release=$dir/release/lanwake-$version
signatures=$dir/signatures
mkdir -p "$release"
strace -f -qq --seccomp-bpf -e trace=execve -s 65536 -o "$dir/exec.trace" \
    env LANWAKE_WINDOWS_SIGNATURES="$signatures" cpack --config "$build/CPackConfig.cmake" -B "$dir/signed" \
    >"$dir/cpack.out" 2>&1 || { cat "$dir/cpack.out" >&2; fail "cpack could not make the signed packages"; }
signings=$(grep -c 'execve("[^"]*osslsigncode", \["osslsigncode", "sign"' "$dir/exec.trace" || true)
[ "$signings" -ge 2 ] || fail "strace saw $signings runs of osslsigncode sign under cpack"
leaks=$(grep -aFf "$keys/pass" "$dir/exec.trace" || true)
[ -z "$leaks" ] || fail "the password was on a command line: $leaks"
for program in lanwake.exe Uninstall.exe setup.exe; do
    [ -s "$signatures/$name-$program.pem" ] || fail "cpack kept no signature of $program: $(ls "$signatures")"
done
grep -q "$name-lanwake.exe: the signature $name-lanwake.exe.pem attached" "$dir/cpack.out" ||
    fail "the setup program's lanwake.exe was signed anew, not given the zip's signature: $(grep sign.sh "$dir/cpack.out")"
cp "$dir/signed/$name.zip" "$dir/signed/$name-setup.exe" "$signatures"/*.pem "$release/"
echo "cpack signed lanwake.exe, the uninstaller and the setup program, the password on no command line" \
    "($(($(date +%s) - started)) s)"

# A tiny Debian source package, as the release may hold (.dsc, its tarball,
# a source .changes), made with dpkg-source and dpkg-genchanges.
source=$dir/source/lanwake-test-1.0
mkdir -p "$source/debian/source"
echo '3.0 (native)' >"$source/debian/source/format"
cat >"$source/debian/control" <<'EOF'
Source: lanwake-test
Section: misc
Priority: optional
Maintainer: lanwake test <test@lanwake.invalid>
Standards-Version: 4.6.2

Package: lanwake-test
Architecture: all
Description: a package for the signing test
 Nothing but its source.
EOF
cat >"$source/debian/changelog" <<'EOF'
lanwake-test (1.0) unstable; urgency=medium

  * A source package for the signing test.

 -- lanwake test <test@lanwake.invalid>  Thu, 01 Jan 2026 00:00:00 +0000
EOF
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >"$source/debian/rules"
chmod +x "$source/debian/rules"
(cd "$dir/source" && dpkg-source -b lanwake-test-1.0 >"$dir/dpkg-source.log" 2>&1 &&
    cd lanwake-test-1.0 && dpkg-genchanges -S -O../lanwake-test_1.0_source.changes >>"$dir/dpkg-source.log" 2>&1) ||
    fail "could not make the source package: $(cat "$dir/dpkg-source.log")"
cp "$dir/source"/lanwake-test_1.0* "$release/"

# The release's steps, as release.sh runs them.
"$top/scripts/sign-release.sh" debian "$release" 2>"$dir/sign.log" || fail "signing the source package failed: $(cat "$dir/sign.log")"
(cd "$release" && find . -type f ! -name SHA256SUMS ! -name SHA256SUMS.asc | sed 's|^\./||' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
"$top/scripts/sign-release.sh" sums "$release" 2>>"$dir/sign.log" || fail "signing SHA256SUMS failed: $(cat "$dir/sign.log")"
"$top/scripts/sign-release.sh" verify "$release" 2>>"$dir/sign.log" || fail "the signed release does not verify: $(cat "$dir/sign.log")"
for file in .dsc _source.changes; do
    head -n 1 "$release/lanwake-test_1.0$file" | grep -q '^-----BEGIN PGP SIGNED MESSAGE-----' ||
        fail "lanwake-test_1.0$file is not signed"
done
echo "the release signed and verified by sign-release.sh: $(cd "$release" && ls | tr '\n' ' ')"

# Each check, as a user makes it on a download.
download=$dir/download
cp -r "$release" "$download"
gpg --batch --verify "$download/SHA256SUMS.asc" "$download/SHA256SUMS" 2>"$dir/gpg.log" ||
    fail "gpg --verify SHA256SUMS.asc SHA256SUMS failed: $(cat "$dir/gpg.log")"
(cd "$download" && sha256sum --check --ignore-missing --quiet SHA256SUMS) || fail "sha256sum --check failed"
authenticode() { osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" >"$dir/verify.out" 2>&1; }
unzip -q "$download/$name.zip" -d "$dir/zip"
zipped=$dir/zip/$name/lanwake.exe
for program in "$zipped" "$download/$name-setup.exe"; do
    authenticode "$program" || fail "$(basename "$program") does not verify: $(cat "$dir/verify.out")"
done
grep -q 'Signature verification: ok' "$dir/verify.out" || fail "osslsigncode verify said: $(cat "$dir/verify.out")"
grep -q 'SHA256' "$dir/verify.out" || fail "the setup program's signature is not SHA-256: $(cat "$dir/verify.out")"
grep -q 'lanwake test time stamps' "$dir/verify.out" || fail "the setup program's signature has no time stamp: $(cat "$dir/verify.out")"
# The source package with dscverify, against the project's key alone: its
# signature, and the checksums of the files it lists.
gpg --batch --export "$fpr" >"$dir/project.gpg"
for file in lanwake-test_1.0.dsc lanwake-test_1.0_source.changes; do
    dscverify --no-conf --no-default-keyrings --keyring "$dir/project.gpg" "$download/$file" >"$dir/dscverify.out" 2>&1 ||
        fail "dscverify $file failed: $(cat "$dir/dscverify.out")"
done
# And dpkg-source -x, which checks the .dsc's signature against the keys
# its OpenPGP backend trusts. With GnuPG (Debian 12), those are the user's
# trustedkeys.gpg, and Debian's keyrings; with Sequoia's verifier (sqopv
# or sqv, as a fresh Debian 13 has), Debian's keyrings only, so there it
# cannot know the project's key, and says so.
backend=$(perl -MDpkg::OpenPGP -e 'print ref(Dpkg::OpenPGP->new(needs => { api => "verify" })->{backend})' 2>/dev/null || true)
case $backend in
*GnuPG | "")
    (cd "$dir" && dpkg-source --require-valid-signature -x "$download/lanwake-test_1.0.dsc" extracted >"$dir/x.log" 2>&1) ||
        fail "dpkg-source -x refused the signed .dsc: $(cat "$dir/x.log")"
    # dpkg-source says nothing of a good signature: that it checks one
    # shows where it refuses it, below, and here, where it does not know
    # the key.
    mkdir -p "$dir/stranger"
    ! (cd "$dir" && env -u GNUPGHOME HOME="$dir/stranger" dpkg-source --require-valid-signature \
        -x "$download/lanwake-test_1.0.dsc" stranger-x >/dev/null 2>&1) ||
        fail "dpkg-source -x took a .dsc signed by a key it does not know"
    extracted="dpkg-source -x (its GnuPG backend, with the key in trustedkeys.gpg)"
    ;;
*)
    (cd "$dir" && dpkg-source -x "$download/lanwake-test_1.0.dsc" extracted >"$dir/x.log" 2>&1) ||
        fail "dpkg-source -x failed: $(cat "$dir/x.log")"
    grep -q 'cannot verify inline signature' "$dir/x.log" ||
        fail "dpkg-source -x (${backend##*::}) did not check the signature: $(cat "$dir/x.log")"
    extracted="dpkg-source -x (${backend##*::}, which trusts Debian's keyrings only: it checked, and could not know the key)"
    ;;
esac
echo "a download checks out: gpg --verify, sha256sum --check, osslsigncode verify (SHA-256, time-stamped)," \
    "dscverify, $extracted"

# A changed byte, caught by each check: the byte at the middle of the file,
# its bits turned over.
flipped() { # FILE: a copy of FILE, changed, as $dir/flipped/BASENAME
    mkdir -p "$dir/flipped"
    copy=$dir/flipped/$(basename "$1")
    cp "$1" "$copy"
    at=$(($(stat -c %s "$copy") / 2))
    byte=$(od -An -tu1 -j "$at" -N1 "$copy" | tr -d ' ')
    printf "\\$(printf %03o $((255 - byte)))" | dd of="$copy" bs=1 seek="$at" conv=notrunc 2>/dev/null
    cmp -s "$1" "$copy" && fail "could not change a byte of $1"
    echo "$copy"
}
sums=$(flipped "$download/SHA256SUMS")
! gpg --batch --verify "$download/SHA256SUMS.asc" "$sums" 2>/dev/null || fail "gpg took a changed SHA256SUMS"
setup=$(flipped "$download/$name-setup.exe")
! authenticode "$setup" || fail "osslsigncode took a changed setup program"
(cd "$dir/flipped" && cp "$download/SHA256SUMS" . && ! sha256sum --check --ignore-missing --quiet SHA256SUMS >/dev/null 2>&1) ||
    fail "sha256sum --check took a changed setup program"
program=$(flipped "$zipped")
! authenticode "$program" || fail "osslsigncode took a changed lanwake.exe"
dsc=$(flipped "$download/lanwake-test_1.0.dsc")
cp "$download/lanwake-test_1.0.tar.xz" "$dir/flipped/"
! dscverify --no-conf --no-default-keyrings --keyring "$dir/project.gpg" "$dsc" >/dev/null 2>&1 ||
    fail "dscverify took a changed .dsc"
! (cd "$dir" && dpkg-source --require-valid-signature -x "$dsc" flipped-x >/dev/null 2>&1) ||
    fail "dpkg-source -x took a changed .dsc"
# The unsigned .dsc, as dpkg-source made it.
! (cd "$dir" && dpkg-source --require-valid-signature -x "$dir/source/lanwake-test_1.0.dsc" unsigned-x >/dev/null 2>&1) ||
    fail "dpkg-source -x --require-valid-signature took an unsigned .dsc"
echo "a changed byte fails its check: in SHA256SUMS (gpg), the setup program (osslsigncode, sha256sum)," \
    "lanwake.exe (osslsigncode), the .dsc (dscverify, dpkg-source)"

# The detached signatures, attached to the same build without the keys:
# the same bytes.
(
    unset LANWAKE_AUTHENTICODE_CERT LANWAKE_AUTHENTICODE_KEY LANWAKE_AUTHENTICODE_PASS_FILE
    mkdir "$dir/sigs"
    cp "$download"/*.pem "$dir/sigs/"
    LANWAKE_WINDOWS_SIGNATURES=$dir/sigs cpack --config "$build/CPackConfig.cmake" -B "$dir/again" >"$dir/again.out" 2>&1
) || { cat "$dir/again.out" >&2; fail "cpack with the detached signatures failed"; }
for package in "$name.zip" "$name-setup.exe"; do
    cmp "$download/$package" "$dir/again/$package" || fail "$package with the signatures attached differs from the signed one"
done
echo "the detached signatures attached by cpack, without the keys, give the signed zip and setup program byte for byte"

# Installed under Wine: the programs in the installation folder are the
# signed ones.
wine_start
drive_c=$WINEPREFIX/drive_c
cp "$download/$name-setup.exe" "$drive_c/setup.exe"
"$WINE" cmd /c 'C:\setup.exe /S /D=C:\lanwake' </dev/null || fail "the signed setup program failed"
for program in lanwake.exe Uninstall.exe; do
    [ -f "$drive_c/lanwake/$program" ] || fail "no $program installed: $(ls "$drive_c/lanwake")"
    authenticode "$drive_c/lanwake/$program" || fail "the installed $program does not verify: $(cat "$dir/verify.out")"
done
cmp "$zipped" "$drive_c/lanwake/lanwake.exe" || fail "the installed lanwake.exe is not the zip's"
osslsigncode extract-signature -pem -in "$drive_c/lanwake/Uninstall.exe" -out "$dir/uninstall.pem" >/dev/null
cmp "$dir/uninstall.pem" "$download/$name-Uninstall.exe.pem" || fail "the installed uninstaller carries another signature"
wine_stop
echo "installed under Wine: lanwake.exe and Uninstall.exe carry the signature ($(($(date +%s) - started)) s)"

# No secret anywhere but in the keys' folder: not in the release, the
# signatures, cpack's output and staging, nor in /tmp.
leaked=$(grep -rlaFf "$keys/patterns" "$release" "$signatures" "$dir/signed" "$dir"/*.out "$dir"/*.log 2>/dev/null || true)
[ -z "$leaked" ] || fail "the password or the key is in: $leaked"
leaked=$(find /tmp -xdev -type f -newer "$keys/pass" -size -20M ! -path "$dir/*" -readable 2>/dev/null |
    xargs -r grep -laFf "$keys/patterns" 2>/dev/null || true)
[ -z "$leaked" ] || fail "the password or the key is in: $leaked"
echo "neither the password nor the key is in the release, the logs or /tmp"

# Keys that do not fit are refused before anything is built; a release
# without keys says that it is not ready to publish.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=another' -keyout "$dir/other-key.pem" \
    -out "$dir/other-cert.pem" >/dev/null 2>&1
while IFS='|' read -r what environment; do
    # shellcheck disable=SC2086 # one word per variable
    if env $environment "$top/scripts/sign-release.sh" check >/dev/null 2>&1; then
        fail "sign-release.sh check took $what"
    fi
done <<EOF
a certificate without its key|LANWAKE_AUTHENTICODE_KEY=
another certificate's key|LANWAKE_AUTHENTICODE_KEY=$dir/other-key.pem
a wrong password|LANWAKE_AUTHENTICODE_PASS_FILE=$dir/other-cert.pem
an OpenPGP key not in the keyring|LANWAKE_OPENPGP_KEY=0000000000000000000000000000000000000000
EOF
unsigned=$(env -u LANWAKE_OPENPGP_KEY -u LANWAKE_AUTHENTICODE_CERT -u LANWAKE_AUTHENTICODE_KEY \
    -u LANWAKE_AUTHENTICODE_PASS_FILE "$top/scripts/sign-release.sh" status)
case $unsigned in
*"NOT READY TO PUBLISH"*"LANWAKE_OPENPGP_KEY"*"LANWAKE_AUTHENTICODE_CERT"*) ;;
*) fail "an unsigned release's last lines do not say it is not ready: $unsigned" ;;
esac
signed=$("$top/scripts/sign-release.sh" status)
case $signed in
*"signed: SHA256SUMS.asc with the OpenPGP key $fpr"*) ;;
*) fail "a signed release's last line: $signed" ;;
esac
echo "keys that do not fit are refused; without keys: $(printf '%s\n' "$unsigned" | head -n 1)"
echo "took $(($(date +%s) - started)) s"
