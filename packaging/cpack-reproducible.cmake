# SPDX-License-Identifier: MIT
# Run by cpack before it makes each Windows package (CPACK_PRE_BUILD_SCRIPTS)
# and again after (CPACK_POST_BUILD_SCRIPTS), so that a package holds
# nothing of the moment, the folder or the user it was made by. (The Debian
# packages are dpkg-buildpackage's, packaging/debian-build.sh.) The time is
# SOURCE_DATE_EPOCH, which cpack-time.cmake has set.
#
# Before: every staged file and folder given that time, for the NSIS
# installer, which stores each file's time and sets it on the installed
# file.
# After: the zip made again with Info-ZIP's zip, in a fixed order, with no
# Unix owner and no extra time fields, its times in UTC: CPack's zip stores
# the user's uid and gid, and its file times in the local time zone.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")

if(epoch STREQUAL "")
  return()
endif()

# Gives the time to each file and folder under DIR, DIR included.
function(lanwake_touch dir)
  execute_process(COMMAND find ${dir} -exec touch -h -d @${epoch} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(NOT DEFINED CPACK_PACKAGE_FILES)
  lanwake_touch("${CPACK_TEMPORARY_DIRECTORY}")
  return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  find_program(LANWAKE_ZIP zip REQUIRED)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/lanwake-zip)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  file(ARCHIVE_EXTRACT INPUT ${package} DESTINATION ${work})
  # The modes as the zip gave them, less what the umask took.
  execute_process(COMMAND chmod -R u+rw,go-w,go+rX ${work} COMMAND_ERROR_IS_FATAL ANY)
  lanwake_touch(${work})
  file(REMOVE ${package}.new)
  file(GLOB top RELATIVE ${work} ${work}/*)
  execute_process(COMMAND find ${top} -type f
                  COMMAND env LC_ALL=C sort
                  COMMAND env TZ=UTC0 ${LANWAKE_ZIP} -X -D -q -9 -@ ${package}.new
                  WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${package}.new ${package})
  file(REMOVE_RECURSE ${work})
endforeach()
