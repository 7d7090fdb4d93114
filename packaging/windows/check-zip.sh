#!/bin/sh
# SPDX-License-Identifier: MIT
# The portable zip holds lanwake.exe, the licence and the read-me, and
# nothing else, at its top level.
# usage: check-zip.sh LANWAKE.ZIP
set -eu
zip=$1
command -v unzip >/dev/null || { echo "SKIPPED: unzip is not installed" >&2; exit 77; }

files=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="LICENSE.txt README.txt lanwake.exe "
if [ "$files" != "$expected" ]; then
    echo "FAILED: $zip holds: $files; expected: $expected" >&2
    exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unzip -q "$zip" -d "$dir"
grep -q "MIT License" "$dir/LICENSE.txt" || { echo "FAILED: LICENSE.txt has no licence" >&2; exit 1; }
grep -q "lanwake.exe needs nothing else" "$dir/README.txt" || { echo "FAILED: README.txt is not the read-me" >&2; exit 1; }
echo "$zip holds: $files"
