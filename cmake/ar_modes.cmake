# SPDX-License-Identifier: MIT
# Run by CPack after it has built the package (CPACK_POST_BUILD_SCRIPTS). CPack gives each
# member of the .deb's ar archive (debian-binary, control.tar.gz, data.tar.gz) the mode of the
# file it wrote, which the builder's umask decides; this writes 100644 into each member's
# header, as dpkg-deb does, so that the package's bytes do not depend on the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" package_size)
  # An ar archive: the 8 bytes "!<arch>\n", then for each member a 60-byte header (the mode
  # in octal at offset 40, 8 bytes; the size in decimal at 48, 10 bytes) and its data,
  # padded to an even length.
  set(offset 8)
  while(offset LESS package_size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_offset "${offset} + 40")
      execute_process(
        COMMAND printf "100644  "
        COMMAND dd "of=${package}" bs=1 seek=${mode_offset} conv=notrunc status=none
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
