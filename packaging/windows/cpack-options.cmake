# SPDX-License-Identifier: MIT
# Read by cpack once for each package it makes (CPACK_PROJECT_CONFIG_FILE).
include(${CMAKE_CURRENT_LIST_DIR}/../cpack-time.cmake)
if(CPACK_GENERATOR STREQUAL "ZIP")
  # Unpacked, the zip gives one folder, not loose files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  # A name that cannot be taken for the program itself.
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
