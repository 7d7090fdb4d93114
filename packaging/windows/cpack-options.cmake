# SPDX-License-Identifier: MIT
# Read by cpack once for each package it makes (CPACK_PROJECT_CONFIG_FILE).
include(${CMAKE_CURRENT_LIST_DIR}/../cpack-time.cmake)
# lanwake-1.0.0-win64: the name the detached signatures start with.
set(CPACK_LANWAKE_RELEASE_NAME "${CPACK_PACKAGE_FILE_NAME}")
if(CPACK_GENERATOR STREQUAL "ZIP")
  # Unpacked, the zip gives one folder, not loose files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  # A name that cannot be taken for the program itself.
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()

# A signed release (scripts/release.sh), or a rebuild of one
# (docs/building.md): with LANWAKE_WINDOWS_SIGNATURES naming a folder, each
# program is signed, or given the signature of the same name kept there, by
# sign.sh: lanwake.exe once it is staged and stripped, before the zip and
# the installer take it (and before cpack-reproducible.cmake gives it the
# release's time); the uninstaller as NSIS writes it, before it is packed
# into the installer; and the installer itself once NSIS has written it.
if(NOT "$ENV{LANWAKE_WINDOWS_SIGNATURES}" STREQUAL "")
  set(CPACK_LANWAKE_SIGN ${CMAKE_CURRENT_LIST_DIR}/sign.sh)
  list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-sign.cmake)
  if(CPACK_GENERATOR STREQUAL "NSIS")
    # makensis runs each through the shell, the file it wrote as %1.
    string(APPEND CPACK_NSIS_DEFINES "
!uninstfinalize '\"${CPACK_LANWAKE_SIGN}\" \"%1\" \"${CPACK_LANWAKE_RELEASE_NAME}-Uninstall.exe\"' = 0
!finalize '\"${CPACK_LANWAKE_SIGN}\" \"%1\" \"${CPACK_LANWAKE_RELEASE_NAME}-setup.exe\"' = 0")
  endif()
endif()
