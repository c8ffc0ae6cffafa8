# SPDX-License-Identifier: MIT
# Installation (the program, its man pages, the README with its pictures, the licence) and
# the Debian package that CPack builds from the same rules: cmake --install BUILD --prefix
# DIR [--strip], or cpack in BUILD.

install(TARGETS bpconsult RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/bpconsult.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/docs/bpconsult.ja.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/ja/man1" RENAME bpconsult.1)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The pictures that the README shows, at the same place relative to it.
install(FILES "${PROJECT_SOURCE_DIR}/docs/menu.png" "${PROJECT_SOURCE_DIR}/docs/result.png"
              "${PROJECT_SOURCE_DIR}/docs/explanation.png" "${PROJECT_SOURCE_DIR}/docs/web_menu.png"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")
# The licence; the Debian package carries it in its copyright file instead.
# A knowledge file for --knowledge-file to start from: the built-in one with one frame moved.
install(FILES "${PROJECT_SOURCE_DIR}/docs/examples/order_matters.txt"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT license)

set(BPCONSULT_MAINTAINER "bpconsult maintainers <maintainers@bpconsult.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Japanese console consultation on a first antihypertensive drug")
set(CPACK_PACKAGE_CONTACT "${BPCONSULT_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BPCONSULT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description, in lines of at most 80 columns; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small interactive program in Japanese, driven from the keyboard in an
80x25 terminal. Four questions about the expected course of a treatment
(effect, recovery, stamina, side effects) lead through a table of drug frames
to the class of drug to consider first, with advice for each answer. Reference
readings explain hypertension, the side effects of its drugs and the drugs to
avoid with other illnesses. The screens are Shift-JIS text, converted for
UTF-8 terminals.
.
The program is a study of knowledge held in frames: its advice guides a first
choice only, gives no doses and replaces no physician.")

# What a Debian package carries besides the installed files: the copyright notice and the
# changelog; man pages and the changelog go in compressed (gzip -9n) after installing.
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" EXCLUDE_FROM_ALL COMPONENT debian)
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" EXCLUDE_FROM_ALL COMPONENT debian)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/compress_docs.cmake"
                            "${PROJECT_SOURCE_DIR}/cmake/strip_notes.cmake")
set(CPACK_BPCONSULT_OBJCOPY "${CMAKE_OBJCOPY}")
# The one time stamp of every file in the package (SOURCE_DATE_EPOCH).
set(CPACK_BPCONSULT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/source_date_epoch.cmake")

include(CPack)
