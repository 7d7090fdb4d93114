# SPDX-License-Identifier: MIT
# Run by cpack before it makes each Windows package, where a release is
# signed (CPACK_PRE_BUILD_SCRIPTS, from cpack-options.cmake): the staged
# lanwake.exe, stripped, signed or given its signature by sign.sh.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/lanwake.exe" "${CPACK_TEMPORARY_DIRECTORY}/lanwake.exe")
list(REMOVE_DUPLICATES programs)
list(LENGTH programs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack-sign.cmake: not one lanwake.exe in ${CPACK_TEMPORARY_DIRECTORY}: ${programs}")
endif()
execute_process(COMMAND ${CPACK_LANWAKE_SIGN} ${programs} ${CPACK_LANWAKE_RELEASE_NAME}-lanwake.exe
                COMMAND_ERROR_IS_FATAL ANY)
