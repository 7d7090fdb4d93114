#!/bin/sh
# SPDX-License-Identifier: MIT
# The signatures of a release, for scripts/release.sh, which runs each step
# at its place; a test can run them on a folder of its own.
#
#   scripts/sign-release.sh check           what is to be signed, with which
#                                           keys, checked before anything is built
#   scripts/sign-release.sh debian FOLDER   every .changes and .dsc in FOLDER
#                                           signed with the OpenPGP key (debsign)
#   scripts/sign-release.sh sums FOLDER     FOLDER/SHA256SUMS.asc, a detached
#                                           OpenPGP signature of SHA256SUMS
#   scripts/sign-release.sh verify FOLDER   every signature in FOLDER checked
#   scripts/sign-release.sh status          the lines that end a release: what
#                                           is signed, and whether it is ready
#                                           to publish
#
# The keys come from the environment, never from the repository:
#   LANWAKE_OPENPGP_KEY             a key id or fingerprint in the caller's
#                                   GnuPG keyring (GNUPGHOME, else ~/.gnupg);
#                                   gpg asks for its passphrase itself, through
#                                   its agent
#   LANWAKE_AUTHENTICODE_CERT       the code-signing certificate, PEM, with the
#                                   chain up to its root where it has one
#   LANWAKE_AUTHENTICODE_KEY        its private key, PEM
#   LANWAKE_AUTHENTICODE_PASS_FILE  a file that holds the key's password, where
#                                   it has one: read by osslsigncode and
#                                   openssl, never on a command line
#   LANWAKE_TIMESTAMP_URL           a time-stamping authority (RFC 3161), so
#                                   that the signatures stay valid after the
#                                   certificate expires
#   LANWAKE_AUTHENTICODE_CAFILE     the roots that the Windows signatures are
#                                   checked against, where the certificate
#                                   file does not end in its root
# Either kind may be given alone; the release then says what it lacks. The
# Windows programs themselves are signed as cpack makes them
# (packaging/windows/sign.sh).
set -eu
say() { echo "sign-release.sh: $*" >&2; }
die() { say "$*"; exit 1; }
openpgp=${LANWAKE_OPENPGP_KEY:-}
cert=${LANWAKE_AUTHENTICODE_CERT:-}
key=${LANWAKE_AUTHENTICODE_KEY:-}
pass=${LANWAKE_AUTHENTICODE_PASS_FILE:-}
cafile=${LANWAKE_AUTHENTICODE_CAFILE:-$cert}

# The OpenPGP key's fingerprint (the primary key's), from the keyring.
fingerprint() {
    gpg --batch --with-colons --fingerprint -- "$openpgp" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}

# Whether the detached or clear-signed OpenPGP signature in $@ is good and
# made by the release's key: gpg's status lines, not its words, and not its
# web of trust, which says nothing of whose key it is.
good_openpgp() {
    expected=$(fingerprint)
    status=$(gpg --batch --status-fd 1 --verify "$@" 2>/dev/null) || return 1
    printf '%s\n' "$status" | grep -q "^\[GNUPG:\] VALIDSIG .* $expected\$"
}

check() {
    if [ -n "$openpgp" ]; then
        command -v gpg >/dev/null || die "gpg is not installed (Debian's gnupg)"
        [ -n "$(fingerprint)" ] || die "LANWAKE_OPENPGP_KEY=$openpgp: no such key in the keyring"
        gpg --batch --list-secret-keys -- "$openpgp" >/dev/null 2>&1 ||
            die "LANWAKE_OPENPGP_KEY=$openpgp: the keyring has its public key only"
        command -v debsign >/dev/null || die "debsign is not installed (Debian's devscripts)"
        say "SHA256SUMS and any Debian source package signed with the OpenPGP key $(fingerprint)"
    fi
    if [ -n "$cert$key$pass" ]; then
        if [ -z "$cert" ] || [ -z "$key" ]; then
            die "LANWAKE_AUTHENTICODE_CERT and LANWAKE_AUTHENTICODE_KEY go together"
        fi
        for file in "$cert" "$key" ${pass:+"$pass"} ${LANWAKE_AUTHENTICODE_CAFILE:+"$LANWAKE_AUTHENTICODE_CAFILE"}; do
            [ -r "$file" ] || die "cannot read $file"
        done
        command -v osslsigncode >/dev/null || die "osslsigncode is not installed"
        # The key must be the certificate's: its public half, compared.
        public=$(openssl x509 -noout -pubkey -in "$cert") || die "$cert is not a PEM certificate"
        of_key=$(openssl pkey -pubout -in "$key" ${pass:+-passin "file:$pass"} 2>/dev/null) ||
            die "cannot read the key $key${pass:+ with the password in $pass}"
        [ "$public" = "$of_key" ] || die "the key $key is not the one of the certificate $cert"
        say "the Windows programs signed with the certificate" \
            "\"$(openssl x509 -noout -subject -nameopt oneline -in "$cert" | sed 's/^subject=//')\"" \
            "${LANWAKE_TIMESTAMP_URL:+, time-stamped by $LANWAKE_TIMESTAMP_URL}"
    fi
}

# debsign signs a .changes and the .dsc and .buildinfo it lists, and writes
# the .dsc's new checksums into the .changes; a .dsc that no .changes lists
# is signed alone.
debian() {
    [ -n "$openpgp" ] || return 0
    found=
    for changes in "$1"/*.changes; do
        [ -f "$changes" ] || continue
        found=yes
        debsign --no-conf -k"$openpgp" --re-sign "$changes" >/dev/null || die "debsign $changes failed"
    done
    for dsc in "$1"/*.dsc; do
        [ -f "$dsc" ] || continue
        found=yes
        head -n 1 "$dsc" | grep -q '^-----BEGIN PGP SIGNED MESSAGE-----' ||
            debsign --no-conf -k"$openpgp" --re-sign "$dsc" >/dev/null || die "debsign $dsc failed"
    done
    [ -z "$found" ] || say "the Debian source packages signed"
}

sums() {
    [ -n "$openpgp" ] || return 0
    rm -f "$1/SHA256SUMS.asc"
    gpg --batch --yes --local-user "$openpgp" --armor --detach-sign \
        --output "$1/SHA256SUMS.asc" "$1/SHA256SUMS" || die "signing SHA256SUMS failed"
}

verify() {
    folder=$1
    scratch=$(mktemp -d "$folder.verify.XXXXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    trap 'exit 130' INT TERM HUP
    (cd "$folder" && sha256sum --check --quiet SHA256SUMS) || die "a file of $folder differs from SHA256SUMS"
    if [ -n "$openpgp" ]; then
        good_openpgp "$folder/SHA256SUMS.asc" "$folder/SHA256SUMS" ||
            die "SHA256SUMS.asc is not a good signature of SHA256SUMS by $(fingerprint)"
        # The source packages, signatures and checksums, against the key
        # alone.
        gpg --batch --export "$(fingerprint)" >"$scratch/key.gpg"
        for file in "$folder"/*.changes "$folder"/*.dsc; do
            [ -f "$file" ] || continue
            good_openpgp "$file" || die "$(basename "$file") is not signed by $(fingerprint)"
            dscverify --no-conf --no-default-keyrings --keyring "$scratch/key.gpg" "$file" >"$scratch/dscverify.log" 2>&1 ||
                { cat "$scratch/dscverify.log" >&2; die "dscverify $(basename "$file") failed"; }
        done
    fi
    if [ -n "$cert" ]; then
        # Each setup program and each zip's lanwake.exe; the uninstaller's
        # signature was checked as NSIS packed it (sign.sh).
        for setup in "$folder"/*-setup.exe; do
            [ -f "$setup" ] || continue
            authenticode "$setup" || die "$(basename "$setup") has no good signature"
        done
        for zip in "$folder"/*.zip; do
            [ -f "$zip" ] || continue
            rm -rf "$scratch/zip"
            mkdir "$scratch/zip"
            unzip -q "$zip" -d "$scratch/zip"
            for program in "$scratch"/zip/*/*.exe; do
                authenticode "$program" || die "$(basename "$zip"): $(basename "$program") has no good signature"
            done
        done
    fi
    if [ -n "$openpgp$cert" ]; then
        say "SHA256SUMS checked, and every signature in $folder verified"
    else
        say "SHA256SUMS checked; nothing in $folder is signed"
    fi
}

# Whether the Windows program $1 carries a good signature by the release's
# certificate.
authenticode() {
    osslsigncode verify -CAfile "$cafile" -in "$1" >"$scratch/verify.log" 2>&1 || {
        cat "$scratch/verify.log" >&2
        return 1
    }
    if [ -n "${LANWAKE_TIMESTAMP_URL:-}" ] && grep -q 'Timestamp is not available' "$scratch/verify.log"; then
        say "$(basename "$1"): the signature has no time stamp"
        return 1
    fi
}

status() {
    if [ -n "$openpgp" ] && [ -n "$cert" ]; then
        echo "release.sh: signed: SHA256SUMS.asc with the OpenPGP key $(fingerprint), the Windows programs with" \
            "\"$(openssl x509 -noout -subject -nameopt oneline -in "$cert" | sed 's/^subject=//')\""
        return 0
    fi
    missing=
    [ -n "$openpgp" ] || missing="no OpenPGP signature (LANWAKE_OPENPGP_KEY)"
    [ -n "$cert" ] || missing="${missing:+$missing, }no Authenticode signature (LANWAKE_AUTHENTICODE_CERT and LANWAKE_AUTHENTICODE_KEY)"
    echo "release.sh: NOT READY TO PUBLISH: this release is unsigned or signed in part: $missing."
    echo "release.sh: anyone could have made it; see docs/building.md, \"A signed release\"."
}

case ${1:-} in
check | status) [ $# -eq 1 ] || die "usage: $0 $1"; "$1" ;;
debian | sums | verify) [ $# -eq 2 ] || die "usage: $0 $1 FOLDER"; "$1" "$2" ;;
*) die "usage: $0 check | debian FOLDER | sums FOLDER | verify FOLDER | status" ;;
esac
