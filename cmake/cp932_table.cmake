# SPDX-License-Identifier: MIT
# The tables of code page 932, generated from glibc's iconv on the build machine, with their
# converter (console/terminal/cp932_table.h), as the library bpconsult_cp932. The page converts with
# them, its C library's iconv having no "CP932"; the tests compare them with glibc. The native
# program does not use them, so its build needs no Python.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(cp932_table_source "${PROJECT_BINARY_DIR}/generated/cp932_table_data.cpp")
add_custom_command(
  OUTPUT "${cp932_table_source}"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/gen_cp932_table.py" "${cp932_table_source}"
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/gen_cp932_table.py" "${PROJECT_SOURCE_DIR}/tools/glibc_iconv.py"
  COMMENT "Generating the code page 932 tables from glibc's iconv"
  VERBATIM)
add_library(bpconsult_cp932 STATIC "${PROJECT_SOURCE_DIR}/src/console/terminal/cp932_table.cpp"
                           "${cp932_table_source}")
target_link_libraries(bpconsult_cp932 PUBLIC bpconsult_core)
