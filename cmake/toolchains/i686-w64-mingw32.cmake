# SPDX-License-Identifier: MIT
# 32-bit Windows with Debian's MinGW-w64:
#   cmake --toolchain cmake/toolchains/i686-w64-mingw32.cmake -S . -B build-win32
set(LANWAKE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
