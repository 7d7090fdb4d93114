#!/bin/sh
# SPDX-License-Identifier: MIT
# lanwake configures where Debian's tools are missing: the Debian package and
# its checks are then off, and the configure says so; asked for them
# explicitly, it stops with the reason. dpkg and its helpers are hidden in a
# mount namespace of this test's own (each covered by /dev/null), so neither
# PATH nor CMake's own search finds them.
# usage: without-dpkg-test.sh CMAKE CTEST SOURCE_DIR
set -eu
cmake=$1
ctest=$2
source_dir=$3

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
require_own_mounts "to hide dpkg" "$@"

for folder in $(echo "$PATH" | tr : ' ') /usr/bin /bin /usr/sbin /sbin /usr/local/bin; do
    for program in "$folder"/dpkg "$folder"/dpkg-*; do
        if [ -f "$program" ]; then
            mount --bind /dev/null "$program"
        fi
    done
done
if command -v dpkg >/dev/null; then
    echo "FAILED: dpkg is still there: $(command -v dpkg)" >&2
    exit 1
fi

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
trap 'exit 130' INT TERM HUP
status=0

# Configures a scratch build with the options given; checks its exit status
# and that its output has the line expected.
check() { # description, expected status, expected line, options...
    description=$1
    expected_status=$2
    expected_line=$3
    shift 3
    rm -rf "$build"/*
    code=0
    "$cmake" -S "$source_dir" -B "$build" -DLANWAKE_BUILD_BENCH=OFF "$@" >"$build.log" 2>&1 || code=$?
    if [ "$code" -ne "$expected_status" ] || ! grep -qF -- "$expected_line" "$build.log"; then
        echo "FAILED ($description): exit $code, expected $expected_status and the line '$expected_line':" >&2
        cat "$build.log" >&2
        status=1
    else
        echo "ok ($description): $(grep -F -- "$expected_line" "$build.log" | head -n 1)"
    fi
    rm -f "$build.log"
}

check "tests on, package left to the configure" 0 "Debian package: off (not found: dpkg-buildpackage, dpkg-deb)"
# ... and no package test was registered.
if "$ctest" --test-dir "$build" -N | grep -q package_; then
    echo "FAILED: package tests registered without dpkg:" >&2
    "$ctest" --test-dir "$build" -N | grep package_ >&2
    status=1
fi
check "package checks asked for" 1 "LANWAKE_TEST_PACKAGE is ON, but the Debian packages cannot be built" \
    -DLANWAKE_TEST_PACKAGE=ON
exit $status
