#!/bin/sh
# SPDX-License-Identifier: MIT
# Where XCB's headers are missing, the configure stops and names them and
# their package, rather than the compile of ui/windowgone.cpp failing
# halfway through the build. The folder that holds them is hidden in a mount
# namespace of this test's own, under an empty file system.
# usage: without-xcb-test.sh CMAKE SOURCE_DIR
set -eu
cmake=$1
source_dir=$2

lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
require_own_mounts "to hide XCB's headers" "$@"

hidden=
for folder in /usr/include/xcb /usr/local/include/xcb /usr/include/*/xcb; do
    if [ -f "$folder/xproto.h" ]; then
        mount -t tmpfs none "$folder"
        hidden="$hidden $folder"
    fi
done
[ -n "$hidden" ] || echo "XCB's headers were not installed to begin with"

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
trap 'exit 130' INT TERM HUP
code=0
"$cmake" -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF -DLANWAKE_BUILD_BENCH=OFF >"$build/log" 2>&1 || code=$?
# CMake wraps the message: its words are looked for as one line.
said=$(tr -s ' \n' '  ' <"$build/log")
expected="XCB's headers (xcb/xproto.h) were not found; on Debian: apt install libxcb1-dev"
case $said in
*"$expected"*) ;;
*) code=0 ;;
esac
if [ "$code" -eq 0 ]; then
    echo "FAILED: expected the configure to stop, saying: $expected" >&2
    cat "$build/log" >&2
    exit 1
fi
echo "ok: with$hidden hidden, the configure stopped: $expected"
