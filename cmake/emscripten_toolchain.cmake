# SPDX-License-Identifier: MIT
# The toolchain of the web preset: Emscripten's own CMake toolchain file, by default where
# Debian's emscripten package puts it. Elsewhere (an emsdk, another distribution) configure
# once with -DBPCONSULT_EMSCRIPTEN_TOOLCHAIN=<emscripten>/cmake/Modules/Platform/Emscripten.cmake;
# the build folder's cache keeps it.
set(BPCONSULT_EMSCRIPTEN_TOOLCHAIN "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake"
    CACHE FILEPATH "Emscripten's CMake toolchain file, for the page")
if(NOT EXISTS "${BPCONSULT_EMSCRIPTEN_TOOLCHAIN}")
  message(FATAL_ERROR "Emscripten's toolchain file is not at '${BPCONSULT_EMSCRIPTEN_TOOLCHAIN}': "
                      "configure with -DBPCONSULT_EMSCRIPTEN_TOOLCHAIN=<its path>")
endif()
# CMake reads the toolchain file again in each check it compiles; they see the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BPCONSULT_EMSCRIPTEN_TOOLCHAIN)
include("${BPCONSULT_EMSCRIPTEN_TOOLCHAIN}")
