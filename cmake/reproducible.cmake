# SPDX-License-Identifier: MIT
# The same source gives the same bytes, whoever builds it, wherever and
# whenever: no build folder, clock, time zone, umask or user in what is
# shipped. packaging/reproducible-test.sh checks it.
#
# - The time: SOURCE_DATE_EPOCH from the environment where it is set (as
#   Debian's tools and scripts/release.sh set it), else the time of the
#   commit checked out. It is read when the build is configured. It becomes
#   the Windows program's link time (binutils' PE linker and strip read it),
#   and the time of every file in the Windows packages
#   (packaging/cpack-time.cmake). The Debian packages take theirs from
#   debian/changelog, as dpkg-buildpackage sets it.
# - The folders: the compiler writes the source folder as "." and the build
#   folder as its name relative to the source (the presets' build-win64 and
#   the like), or as "build" where it lies elsewhere, in debugging data and
#   in __FILE__ alike (-ffile-prefix-map).
#
# Sets LANWAKE_SOURCE_DATE_EPOCH (empty where neither gives a time: a
# source tree without git and no SOURCE_DATE_EPOCH).
set(LANWAKE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(LANWAKE_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE LANWAKE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(NOT LANWAKE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  set(LANWAKE_SOURCE_DATE_EPOCH "")
  message(STATUS "Reproducible build: no SOURCE_DATE_EPOCH and no commit; the build's own time is used")
else()
  message(STATUS "Reproducible build: SOURCE_DATE_EPOCH ${LANWAKE_SOURCE_DATE_EPOCH}")
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  file(RELATIVE_PATH binary_dir ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  if(binary_dir STREQUAL "")
    set(binary_dir .)
  elseif(binary_dir MATCHES "^\\.\\./")
    set(binary_dir build)
  endif()
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=${binary_dir})
endif()

# The folders that installing makes (usr/share/doc, say) get these
# permissions whatever the umask, in the packages as elsewhere.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The linker runs with the time set, however the build is started.
if(WIN32 AND LANWAKE_SOURCE_DATE_EPOCH)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LANWAKE_SOURCE_DATE_EPOCH})
endif()

# For CPack (packaging/cpack-time.cmake, packaging/cpack-reproducible.cmake):
# variables named CPACK_* are written into CPackConfig.cmake.
set(CPACK_LANWAKE_SOURCE_DATE_EPOCH "${LANWAKE_SOURCE_DATE_EPOCH}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack-reproducible.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack-reproducible.cmake)
