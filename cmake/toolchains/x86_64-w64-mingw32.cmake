# SPDX-License-Identifier: MIT
# 64-bit Windows with Debian's MinGW-w64:
#   cmake --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake -S . -B build-win64
set(LANWAKE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
