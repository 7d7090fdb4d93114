#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds lanwake (for Linux, and for Windows with
# MinGW-w64) and runs every test: for Linux once as
# shipped, once more with AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests that send do so only inside network namespaces of their own.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh

need_packages $BUILD_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev libx11-dev \
    util-linux iproute2 strace tshark xvfb xdotool wmctrl x11-utils openbox \
    desktop-file-utils appstream dpkg-dev file lintian apt devscripts fonts-cantarell \
    dbus-daemon at-spi2-core python3-pyatspi \
    $WINDOWS_PACKAGES

jobs=$(nproc)

echo "== lanwake: build and test"
# The benchmarks are built, not run, so that they keep up with the code. The
# tests also build the Debian package and check it (packaging/check-deb.sh).
cmake --preset shipped
cmake --build --preset shipped --parallel "$jobs"
ctest --preset shipped --parallel "$jobs"

# Windows: both builds are made; the 32-bit one only has its imports checked
# (this kernel cannot run 32-bit programs), the 64-bit one is tested under
# Wine, in network namespaces of its own (tests/windows/wine.sh).
for preset in win64 win32; do
    echo "== lanwake for Windows, $preset: build and test"
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
done

echo "== lanwake: build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
# A report ends its process with a failure (-fno-sanitize-recover=all for
# UBSan, halt_on_error for ASan). AddressSanitizer's and LeakSanitizer's
# reports also go to files, build-asan/sanitizer-report.PID (the test preset
# asan sets ASAN_OPTIONS), so that one from a process whose exit status
# nobody reads still fails the run.
cmake --preset asan
rm -f build-asan/sanitizer-report.*
status=0
cmake --build --preset asan --parallel "$jobs" && ctest --preset asan --parallel "$jobs" || status=$?
reports=$(ls build-asan/sanitizer-report.* 2>/dev/null || true)
if [ -n "$reports" ]; then
    for report in $reports; do
        echo "-- $report"
        cat "$report"
    done
    echo "lanwake: the sanitizers reported the faults above" >&2
    status=1
fi
[ "$status" -eq 0 ]
