# SPDX-License-Identifier: MIT
# Turns one data file into a header that holds its bytes as a constexpr string_view.
# Invoked as: cmake -DINPUT=<file> -DOUTPUT=<header> -DSYMBOL=<name> -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
# Break the literal into lines of 32 bytes (128 characters of escapes) to keep it readable.
string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){32})" "\\1\"\n    \"" escaped "${escaped}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#pragma once\n#include <string_view>\n\n"
  "namespace bpconsult::embedded {\n"
  "inline constexpr std::string_view ${SYMBOL}{\n    \"${escaped}\",\n    ${byte_count}};\n"
  "}  // namespace bpconsult::embedded\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
