#!/bin/sh
# SPDX-License-Identifier: MIT
# The portable zip holds one folder, named as the zip is, and in it
# lanwake.exe, the licence and the read-me, and nothing else.
# usage: check-zip.sh LANWAKE.ZIP FOLDER
set -eu
zip=$1
folder=$2
command -v unzip >/dev/null || { echo "SKIPPED: unzip is not installed" >&2; exit 77; }

files=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
# A folder may or may not have an entry of its own.
files=${files#"$folder/ "}
expected="$folder/LICENSE.txt $folder/README.txt $folder/lanwake.exe "
if [ "$files" != "$expected" ]; then
    echo "FAILED: $zip holds: $files; expected: $expected" >&2
    exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM HUP
unzip -q "$zip" -d "$dir"
grep -q "MIT License" "$dir/$folder/LICENSE.txt" || { echo "FAILED: LICENSE.txt has no licence" >&2; exit 1; }
grep -q "lanwake.exe needs nothing else" "$dir/$folder/README.txt" ||
    { echo "FAILED: README.txt is not the read-me" >&2; exit 1; }
echo "$zip holds: $files"
