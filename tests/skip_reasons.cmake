# SPDX-License-Identifier: MIT
# Prints why each test of the last CTest run was skipped, from the JUnit file that run wrote
# (the test presets write it with outputJUnitFile). CTest itself only counts the skipped tests
# in its summary and keeps their output to itself, even with --output-on-failure.
#   cmake -DRESULTS=<build>/ctest-results.xml -P tests/skip_reasons.cmake
# For a GoogleTest test the reason is the text GTEST_SKIP() gave (the lines between the
# "Skipped" line and "[  SKIPPED ]"); for any other test the whole output (tests/web/run.sh
# says which part is missing). Exits 0 whatever it finds: a skip is not a failure here.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${RESULTS}")
  message("No test results at ${RESULTS}: run the tests through a test preset first.")
  return()
endif()
file(READ "${RESULTS}" results)

function(xml_text out text)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The reason in a test's output: GoogleTest's own lines cut away where there are any.
function(skip_reason out output)
  string(FIND "${output}" "[  SKIPPED ]" end)
  if(end GREATER_EQUAL 0)
    string(SUBSTRING "${output}" 0 ${end} output)
    string(REGEX REPLACE "^.*: Skipped\n" "" output "${output}")
  endif()
  string(STRIP "${output}" output)
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

set(skipped 0)
set(rest "${results}")
while(TRUE)
  string(FIND "${rest}" "<testcase " start)
  if(start LESS 0)
    break()
  endif()
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "</testcase>" end)
  if(end LESS 0)
    break()
  endif()
  string(SUBSTRING "${rest}" 0 ${end} testcase)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  if(NOT testcase MATCHES "^<testcase name=\"([^\"]*)\"[^>]*status=\"notrun\"")
    continue()
  endif()
  xml_text(name "${CMAKE_MATCH_1}")
  set(output "")
  if(testcase MATCHES "<system-out>(.*)</system-out>")
    xml_text(output "${CMAKE_MATCH_1}")
  endif()
  skip_reason(reason "${output}")
  if(reason STREQUAL "" AND testcase MATCHES "<skipped message=\"([^\"]*)\"")
    xml_text(reason "${CMAKE_MATCH_1}")
  endif()
  string(REPLACE "\n" "\n    " reason "${reason}")
  message("Skipped: ${name}\n    ${reason}")
  math(EXPR skipped "${skipped} + 1")
endwhile()
message("Skipped in the last run: ${skipped} (${RESULTS})")
