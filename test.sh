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
    util-linux iproute2 python3 strace tshark xvfb xdotool wmctrl x11-utils openbox \
    desktop-file-utils appstream dpkg-dev debhelper build-essential file lintian apt devscripts fonts-cantarell \
    dbus-daemon at-spi2-core python3-pyatspi diffoscope-minimal sway wtype qt6-wayland \
    gnome-shell python3-dbus kwin-wayland kwin-style-breeze kwin-x11 mutter \
    $WINDOWS_PACKAGES $SIGNING_PACKAGES

jobs=$(nproc)
# Most tests spend their time waiting at a person's pace (a period, the
# quiet time, a click held down a moment): on two cores, the suite with one
# test a core left them 90 % idle. So two more run at once than there are
# cores, while the load allows: ctest starts no more tests than the load
# average (rounded up) leaves below that number.
test_jobs=$((jobs + 2))

# The tests run with an empty home of their own, which must stay empty: each
# test runs in a scratch home (sandbox/own-home.sh), never in the caller's.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
trap 'exit 130' INT TERM HUP
run_tests() {
    env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$test_home" \
        ctest --parallel "$test_jobs" --test-load "$test_jobs" "$@"
}

echo "== lanwake: build and test"
# The benchmarks are built, not run, so that they keep up with the code. The
# tests also build the Debian source package and its binary packages as
# Debian does (packaging/debian-build.sh: dpkg-buildpackage, in
# build/package), check them (packaging/check-deb.sh: lintian among the
# rest) and run the package's own test against its lanwake (package_runs).
cmake --preset shipped
cmake --build --preset shipped --parallel "$jobs"
run_tests --preset shipped

# Windows: both builds are made and tested under Wine, in network namespaces
# of their own (tests/lib/wine.sh). The 32-bit one runs under the 32-bit Wine
# that sandbox/wine32.sh fetches once into a cache, outside the machine's
# dpkg; its tests skip, saying why, where it is not there.
sandbox/wine32.sh fetch
for preset in win64 win32; do
    echo "== lanwake for Windows, $preset: build and test"
    cmake --preset "$preset"
    cmake --build --preset "$preset" --parallel "$jobs"
    run_tests --preset "$preset"
done

# The packages just made, made again in another folder on another kind of
# filesystem, at another time, under another umask, by another user: the
# same bytes (packaging/reproducible-test.sh; its status 77 is a skip,
# whose reason it prints).
echo "== lanwake: the packages are reproducible"
reproducible=0
packaging/reproducible-test.sh build build-win64 build-win32 || reproducible=$?

echo "== lanwake: build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
# A report ends its process with a failure (-fno-sanitize-recover=all for
# UBSan, halt_on_error for ASan). The reports also go to files,
# build-asan/sanitizer-report.PID (the test preset asan sets log_path), so
# that one from a process whose exit status nobody reads still fails the run.
# Those files also hold LeakSanitizer's summary of the suppressions used
# (tests/lsan.supp), which is no fault: scripts/sanitizer-reports.sh tells
# them apart.
cmake --preset asan
rm -f build-asan/sanitizer-report.*
status=0
cmake --build --preset asan --parallel "$jobs" && run_tests --preset asan || status=$?
if ! scripts/sanitizer-reports.sh build-asan/sanitizer-report; then
    echo "lanwake: the sanitizers reported the faults above" >&2
    status=1
fi

if [ "$reproducible" -ne 0 ] && [ "$reproducible" -ne 77 ]; then
    echo "lanwake: the packages are not reproducible (above)" >&2
    status=1
fi
written=$(find "$test_home" -mindepth 1)
if [ -n "$written" ]; then
    echo "lanwake: the tests wrote into the home they were given:" >&2
    echo "$written" >&2
    status=1
fi
[ "$status" -eq 0 ]
