# SPDX-License-Identifier: MIT
# Run by CPack on its staging tree before it builds the package: Debian wants man pages and
# the changelog compressed with gzip -9n (no name, no time stamp, so the package is
# reproducible).
file(GLOB_RECURSE docs
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog")
foreach(doc IN LISTS docs)
  execute_process(COMMAND gzip -9nf "${doc}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${doc}")
  endif()
endforeach()
