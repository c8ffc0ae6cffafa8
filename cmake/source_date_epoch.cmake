# SPDX-License-Identifier: MIT
# Read by CPack before it builds the package (CPACK_PROJECT_CONFIG_FILE). CPack gives every
# member of the package the time SOURCE_DATE_EPOCH, so that two builds of one commit make the
# same .deb byte for byte. Where the caller sets none, it is the time of the source tree's
# last commit, or in a tree without git the time of the changelog's last entry.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(
    COMMAND git -C "${CPACK_BPCONSULT_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(
      COMMAND dpkg-parsechangelog -l "${CPACK_BPCONSULT_SOURCE_DIR}/cmake/debian/changelog"
              -S Timestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
