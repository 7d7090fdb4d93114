# SPDX-License-Identifier: MIT
# Run by cpack before it makes each package (CPACK_PRE_BUILD_SCRIPTS) and
# again after (CPACK_POST_BUILD_SCRIPTS), so that a package holds nothing
# of the moment, the folder or the user it was made by. The time is
# SOURCE_DATE_EPOCH, which cpack-time.cmake has set.
#
# Before: every staged file and folder given that time, for the NSIS
# installer, which stores each file's time and sets it on the installed
# file.
# After: the zip made again with Info-ZIP's zip, in a fixed order, with no
# Unix owner and no extra time fields, its times in UTC: CPack's zip stores
# the user's uid and gid, and its file times in the local time zone.
# And the .deb assembled again by dpkg-deb (lanwake_deb_again below).
set(epoch "$ENV{SOURCE_DATE_EPOCH}")

# CPack (3.25 to 3.31) makes a .deb that depends on two things besides its
# files: it counts each folder at the size its filesystem gives a folder in
# Installed-Size (4096 bytes on ext4, 40 on tmpfs, other sizes elsewhere),
# and it writes the .deb's three members with the modes the umask gives.
# So the package is unpacked as it is, its Installed-Size counted from its
# files as dpkg-gencontrol counts it (each file's size in whole KiB, 1 KiB
# for each folder), and packed again by dpkg-deb, which writes its members
# with fixed modes, root as the owner, and the time clamped to
# SOURCE_DATE_EPOCH. The files, their modes and md5sums stay as CPack made
# them.
function(lanwake_deb_again package)
  set(work ${CPACK_TOPLEVEL_DIRECTORY}/lanwake-deb)
  file(REMOVE_RECURSE ${work})
  # -R keeps every mode as the package has it, whatever the umask.
  execute_process(COMMAND ${CPACK_LANWAKE_DPKG_DEB} -R ${package} ${work} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${work}/*)
  set(size 1) # the top folder
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^${work}/DEBIAN(/|$)")
      continue()
    elseif(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(LENGTH "${target}" bytes)
    elseif(IS_DIRECTORY ${entry})
      math(EXPR size "${size} + 1")
      continue()
    else()
      file(SIZE ${entry} bytes)
    endif()
    math(EXPR size "${size} + (${bytes} + 1023) / 1024")
  endforeach()
  set(control ${work}/DEBIAN/control)
  file(READ ${control} text)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${size}\n" text "${text}")
  file(WRITE ${control} "${text}")
  file(CHMOD ${control} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # gzip, as CPack's members were: the same on any machine with the same
  # dpkg and zlib, where xz's output may depend on its threads.
  execute_process(COMMAND ${CPACK_LANWAKE_DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${work} ${package}.new
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${package}.new ${package})
  file(REMOVE_RECURSE ${work})
endfunction()

if(DEFINED CPACK_PACKAGE_FILES AND NOT CPACK_LANWAKE_DPKG_DEB STREQUAL "")
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.deb$")
      lanwake_deb_again(${package})
    endif()
  endforeach()
endif()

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
