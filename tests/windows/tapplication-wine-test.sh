#!/bin/sh
# SPDX-License-Identifier: MIT
# win/'s classes under Wine: runs a test program of theirs
# (tapplication_wine_test.exe for TApplication's boxes, tform1_wine_test.exe)
# in a Wine prefix of its own (wine.sh). Run it through in-netns.sh and
# with-xvfb.sh: the boxes and windows are real windows on the X server.
# usage: tapplication-wine-test.sh TEST.EXE [GTEST OPTIONS]
set -eu
test_exe=$1
shift
lib=$(cd "$(dirname "$0")/../lib" && pwd)
. "$lib/require.sh"
. "$lib/scratch.sh"
. "$lib/wait.sh"
. "$lib/wine.sh"
require_tools openbox xprop
scratch_start
before_cleanup=wine_stop

# A window manager, as every Windows desktop has one: without one, Wine
# waits on each box that closes for a manager to withdraw it.
start_openbox
wine_start
timeout "${LANWAKE_TEST_TIMEOUT:-420}" "$WINE" "$test_exe" "$@"
