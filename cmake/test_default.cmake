# SPDX-License-Identifier: MIT
# Whether the tests are built when nobody says (bpconsult_tests_default, for the option
# BPCONSULT_TESTS): where bpconsult is the top project, and only if what they need is there,
# so that a plain `cmake -S . -B build && cmake --build build` builds the program on a machine
# without GoogleTest or Python 3, saying in one line that the tests are off. Asked for with
# -DBPCONSULT_TESTS=ON, they need both, and the configure fails without them.
set(bpconsult_tests_default OFF)
if(PROJECT_IS_TOP_LEVEL AND NOT DEFINED BPCONSULT_TESTS)
  set(missing)
  # Built from its sources (BPCONSULT_GTEST_FROM_SOURCE), GoogleTest is looked for there.
  if(NOT BPCONSULT_GTEST_FROM_SOURCE)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND missing "GoogleTest (Debian: libgtest-dev)")
    endif()
  endif()
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(NOT Python3_FOUND)
    list(APPEND missing "Python 3 (python3)")
  endif()
  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "bpconsult: the tests are off (not found: ${missing}); "
                   "-DBPCONSULT_TESTS=ON builds them once installed")
  else()
    set(bpconsult_tests_default ON)
  endif()
endif()
