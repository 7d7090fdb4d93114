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
    util-linux iproute2 strace tshark xvfb xdotool x11-utils openbox \
    desktop-file-utils appstream dpkg-dev file lintian apt \
    $WINDOWS_PACKAGES

jobs=$(nproc)

echo "== lanwake: build and test"
# The benchmarks are built, not run, so that they keep up with the code. The
# tests also build the Debian package and check it (packaging/check-deb.sh).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANWAKE_BUILD_BENCH=ON
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# Windows: both builds are made; the 32-bit one only has its imports checked
# (this kernel cannot run 32-bit programs), the 64-bit one is tested under
# Wine, in network namespaces of its own (tests/windows/wine.sh).
for arch in win64:x86_64 win32:i686; do
    echo "== lanwake for Windows, ${arch%%:*}: build and test"
    cmake --toolchain "cmake/toolchains/${arch#*:}-w64-mingw32.cmake" -S . -B "build-${arch%%:*}" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "build-${arch%%:*}" --parallel "$jobs"
    ctest --test-dir "build-${arch%%:*}" --output-on-failure --parallel "$jobs"
done

echo "== lanwake: build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
# A report ends its process with a failure (-fno-sanitize-recover=all for
# UBSan, halt_on_error for ASan). AddressSanitizer's and LeakSanitizer's
# reports also go to files, so that one from a process whose exit status
# nobody reads still fails the run.
reports=$PWD/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLANWAKE_BUILD_BENCH=OFF -DLANWAKE_TEST_PACKAGE=OFF \
    -DCMAKE_CXX_FLAGS="-O1 $sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
status=0
cmake --build build-asan --parallel "$jobs" && ctest --test-dir build-asan --output-on-failure --parallel "$jobs" ||
    status=$?
if [ -n "$(ls -A "$reports")" ]; then
    for report in "$reports"/*; do
        echo "-- $report"
        cat "$report"
    done
    echo "lanwake: the sanitizers reported the faults above" >&2
    status=1
fi
[ "$status" -eq 0 ]
