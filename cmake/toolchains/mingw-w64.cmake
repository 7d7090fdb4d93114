# SPDX-License-Identifier: MIT
# What both MinGW-w64 toolchain files share; they set LANWAKE_MINGW_TRIPLET
# first. Debian ships each compiler in two thread models; the posix one has
# the whole C++ thread library, which GoogleTest needs (std::mutex), and
# its winpthread goes into the program with the rest when linked -static.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1) # Windows 7, the oldest that our calls need

find_program(LANWAKE_MINGW_CXX NAMES ${LANWAKE_MINGW_TRIPLET}-g++-posix ${LANWAKE_MINGW_TRIPLET}-g++ REQUIRED)
find_program(LANWAKE_MINGW_CC NAMES ${LANWAKE_MINGW_TRIPLET}-gcc-posix ${LANWAKE_MINGW_TRIPLET}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${LANWAKE_MINGW_CXX})
set(CMAKE_C_COMPILER ${LANWAKE_MINGW_CC})
set(CMAKE_RC_COMPILER ${LANWAKE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LANWAKE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
