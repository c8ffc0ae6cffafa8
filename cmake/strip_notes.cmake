# SPDX-License-Identifier: MIT
# Run by CPack on its staging tree before it builds the package, after it has stripped the
# program of its symbols: removes the compiler's .comment and .note sections as well, which
# Debian's own tools strip from every binary they package.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_BPCONSULT_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
