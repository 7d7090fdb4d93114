#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds lanwake and starts it.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh

need_packages $BUILD_PACKAGES

cmake --preset app
cmake --build --preset app --parallel "$(nproc)"
exec build/ui/lanwake
