# SPDX-License-Identifier: MIT
# Read by CPack before it builds the package (CPACK_PROJECT_CONFIG_FILE). CPack gives every
# member of the package the time SOURCE_DATE_EPOCH, so that two builds of one commit make the
# same .deb byte for byte. Where the caller sets none, it is the time of the commit: from
# cmake/commit_time in a tree that git archive wrote (export-subst puts the time there), from
# git in a checkout of the source tree, and in a tree with neither the time of the
# changelog's last entry.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  file(READ "${CPACK_BPCONSULT_SOURCE_DIR}/cmake/commit_time" epoch)
  string(STRIP "${epoch}" epoch)
  if(NOT epoch MATCHES "^[0-9]+$")
    # Only a checkout of this tree itself: a copy of the sources inside another project's
    # checkout must not take that project's last commit.
    execute_process(
      COMMAND git -C "${CPACK_BPCONSULT_SOURCE_DIR}" rev-parse --show-prefix
      OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    set(epoch "")
    if(status EQUAL 0 AND prefix STREQUAL "")
      execute_process(
        COMMAND git -C "${CPACK_BPCONSULT_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(
      COMMAND dpkg-parsechangelog -l "${CPACK_BPCONSULT_SOURCE_DIR}/debian/changelog"
              -S Timestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
