#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds lanwake and runs every test.
# Tests that send do so only inside network namespaces of their own.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh

need_packages $BUILD_PACKAGES libgtest-dev libgmock-dev \
    util-linux iproute2 strace tshark xvfb xdotool x11-utils openbox

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"
