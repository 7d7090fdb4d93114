#!/bin/sh
# SPDX-License-Identifier: MIT
# Gives one Windows program of a release its Authenticode signature, in
# place, and keeps that signature detached beside the release, so that a
# rebuild of the unsigned program, with the signature attached, gives the
# signed program byte for byte (docs/building.md).
#
#   packaging/windows/sign.sh FILE NAME
#
# FILE is the program as built, unsigned; NAME is what its detached
# signature is called in the folder $LANWAKE_WINDOWS_SIGNATURES:
# NAME.pem, a PKCS #7 signature in PEM, as osslsigncode extract-signature
# writes it (lanwake-1.0.0-win64-lanwake.exe.pem).
#
# Where NAME.pem is there already, it is attached to FILE: so a rebuild
# takes a release's signatures, and the zip and the setup program, which
# cpack makes one after the other, take the same signature of lanwake.exe.
# Else FILE is signed with the certificate $LANWAKE_AUTHENTICODE_CERT and
# its key $LANWAKE_AUTHENTICODE_KEY (PEM files), the key's password, where
# it has one, read by osslsigncode from the file named in
# $LANWAKE_AUTHENTICODE_PASS_FILE, never given on a command line; SHA-256,
# with a time stamp (RFC 3161) from $LANWAKE_TIMESTAMP_URL where that is
# set; and the signature is written to NAME.pem.
#
# Either way the signature on FILE is then verified. A signature made here
# is checked against the certificates in $LANWAKE_AUTHENTICODE_CAFILE, or,
# where that is not set, the certificate file itself (which then holds the
# chain up to its root, or is self-signed). An attached one is checked
# against the certificates it carries, the system's and those of
# $LANWAKE_AUTHENTICODE_CAFILE where that is set, so that a rebuild
# needs no certificate file: what this shows is that the signature is the
# one of this very file, the byte-for-byte comparison with the release
# shows the rest.
set -eu
file=$1
name=$2
folder=${LANWAKE_WINDOWS_SIGNATURES:?names the folder of the detached signatures}
signature=$folder/$name.pem
say() { echo "sign.sh: $*" >&2; }
command -v osslsigncode >/dev/null || { say "osslsigncode is not installed (Debian's osslsigncode)"; exit 1; }
mkdir -p "$folder"
# osslsigncode writes a new file and never signs in place; it goes beside
# FILE, and is removed however this ends.
out=$file.signed
trusted=$file.trusted
trap 'rm -f "$out" "$trusted"' EXIT
trap 'exit 130' INT TERM HUP
rm -f "$out" "$trusted"

if [ -f "$signature" ]; then
    # The signer's certificates from the signature itself, and the system's.
    openssl pkcs7 -print_certs -in "$signature" >"$trusted" ||
        { say "$signature holds no certificates"; exit 1; }
    [ ! -r /etc/ssl/certs/ca-certificates.crt ] || cat /etc/ssl/certs/ca-certificates.crt >>"$trusted"
    [ -z "${LANWAKE_AUTHENTICODE_CAFILE:-}" ] || cat "$LANWAKE_AUTHENTICODE_CAFILE" >>"$trusted"
    osslsigncode attach-signature -sigin "$signature" -CAfile "$trusted" -in "$file" -out "$out" >"$out.log" 2>&1 || {
        cat "$out.log" >&2
        rm -f "$out.log"
        say "the signature $signature is not one of $file (built from another commit, or with other tools?)"
        exit 1
    }
    rm -f "$out.log"
    mv "$out" "$file"
    say "$name: the signature $name.pem attached"
    exit 0
fi

cert=${LANWAKE_AUTHENTICODE_CERT:-}
key=${LANWAKE_AUTHENTICODE_KEY:-}
if [ -z "$cert" ] || [ -z "$key" ]; then
    say "no $signature, and no LANWAKE_AUTHENTICODE_CERT and LANWAKE_AUTHENTICODE_KEY to sign $file with"
    exit 1
fi
set -- -certs "$cert" -key "$key"
[ -z "${LANWAKE_AUTHENTICODE_PASS_FILE:-}" ] || set -- "$@" -readpass "$LANWAKE_AUTHENTICODE_PASS_FILE"
[ -z "${LANWAKE_TIMESTAMP_URL:-}" ] || set -- "$@" -ts "$LANWAKE_TIMESTAMP_URL"
# The description Windows shows in its prompt for the setup.
osslsigncode sign "$@" -h sha256 -n lanwake -in "$file" -out "$out" >"$out.log" 2>&1 || {
    cat "$out.log" >&2
    rm -f "$out.log"
    say "signing $file failed"
    exit 1
}
rm -f "$out.log"
osslsigncode verify -CAfile "${LANWAKE_AUTHENTICODE_CAFILE:-$cert}" -in "$out" >"$out.log" 2>&1 || {
    cat "$out.log" >&2
    rm -f "$out.log"
    say "the signature just made on $file does not verify (against ${LANWAKE_AUTHENTICODE_CAFILE:-$cert})"
    exit 1
}
# The time stamp asked for is in the signature (osslsigncode 2.5 and 2.9
# both say so when there is none).
if [ -n "${LANWAKE_TIMESTAMP_URL:-}" ] && grep -q 'Timestamp is not available' "$out.log"; then
    rm -f "$out.log"
    say "the signature of $file has no time stamp from $LANWAKE_TIMESTAMP_URL"
    exit 1
fi
rm -f "$out.log"
osslsigncode extract-signature -pem -in "$out" -out "$signature.new" >/dev/null
mv "$signature.new" "$signature"
mv "$out" "$file"
say "$name: signed, its signature in $name.pem"
