# SPDX-License-Identifier: MIT
# Run by CPack on its staging tree before it builds the package: every folder 0755, every
# file 0755 if its owner may run it and 0644 otherwise. CMake makes the folders it creates
# under the builder's umask, so without this a build under umask 077 gives folders of 0700
# (which Debian does not allow) and other bytes than a build under 022.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    continue()
  elseif(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    execute_process(COMMAND stat -c %a "${entry}" OUTPUT_VARIABLE mode
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(permissions OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    if(mode MATCHES "^[157]")
      list(APPEND permissions OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
    endif()
    file(CHMOD "${entry}" PERMISSIONS ${permissions})
  endif()
endforeach()
