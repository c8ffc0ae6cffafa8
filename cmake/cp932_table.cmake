# The tables of code page 932, generated from glibc's iconv on the build machine and compiled
# into bpcore (console/terminal/cp932_table.h). The program converts with them where its C
# library's iconv has no "CP932" (the browser build); the tests compare them with glibc.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(cp932_table_source "${CMAKE_BINARY_DIR}/generated/cp932_table_data.cpp")
add_custom_command(
  OUTPUT "${cp932_table_source}"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/gen_cp932_table.py" "${cp932_table_source}"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/gen_cp932_table.py" "${CMAKE_SOURCE_DIR}/tools/glibc_iconv.py"
  COMMENT "Generating the code page 932 tables from glibc's iconv"
  VERBATIM)
target_sources(bpcore PRIVATE "${cp932_table_source}")
