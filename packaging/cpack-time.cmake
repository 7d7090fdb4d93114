# SPDX-License-Identifier: MIT
# Read by cpack first, once for each package it makes
# (CPACK_PROJECT_CONFIG_FILE, or included by the file that is): the
# release's time, SOURCE_DATE_EPOCH, set for all that cpack runs, from the
# environment or else from the configure (cmake/reproducible.cmake). It
# must be set before cpack installs and strips the files: the PE strip
# writes its time into lanwake.exe's header. CPack's own zip takes its
# files' times from it too.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT CPACK_LANWAKE_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LANWAKE_SOURCE_DATE_EPOCH}")
endif()
