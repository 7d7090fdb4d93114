#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds lanwake and starts it.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh

need_packages $BUILD_PACKAGES

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --parallel "$(nproc)" --target lanwake
exec build/ui/lanwake
