#!/bin/sh
# SPDX-License-Identifier: MIT
# check-links.py shown pages whose broken links are known: it names each of
# them, with its line, and none of the links that hold (pages/index.md says
# which are which), and exits 1.
# usage: checker-test.sh PYTHON
set -eu
python=$1
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

status=0
found=$("$python" ./check-links.py pages) || status=$?
[ "$status" -eq 1 ] || { echo "FAILED: exit status $status, not 1" >&2; exit 1; }

expected='pages/index.md:25: missing.md: no such file
pages/index.md:26: missing.png: no such file
pages/index.md:27: other.md#no-such-heading: no such heading
pages/index.md:28: #install-and-remove-2: no such heading
pages/index.md:29: #its-heading: no such heading
pages/index.md:29: sub/none/: no such file
pages/index.md:30: sub/picture.png#top: an anchor into a file that is no Markdown page
pages/index.md:33: missing-reference.md: no such file'
if [ "$found" != "$expected" ]; then
    printf 'FAILED: the broken links named were\n%s\n\nnot\n%s\n' "$found" "$expected" >&2
    exit 1
fi

# The pages it links to that hold, checked alone, have nothing broken.
"$python" ./check-links.py pages/other.md pages/sub || { echo "FAILED: links that hold reported" >&2; exit 1; }
echo "check-links.py names every broken link and no other"
