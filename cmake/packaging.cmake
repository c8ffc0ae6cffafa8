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
              "${PROJECT_SOURCE_DIR}/docs/explanation.png" "${PROJECT_SOURCE_DIR}/docs/what_if.png"
              "${PROJECT_SOURCE_DIR}/docs/web_menu.png"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs")
# The licence; the Debian package carries it in its copyright file instead.
# A knowledge file for --knowledge-file to start from: the built-in one with one frame moved.
install(FILES "${PROJECT_SOURCE_DIR}/docs/examples/order_matters.txt"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}"
        COMPONENT license)

# The package's fields have one home, debian/control, which dpkg-buildpackage reads too:
# the maintainer, the home page and the description come from there.
include("${CMAKE_CURRENT_LIST_DIR}/debian_control.cmake")
bpconsult_read_debian_control("${PROJECT_SOURCE_DIR}/debian/control")

set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BPCONSULT_DEB_SUMMARY}")
set(CPACK_PACKAGE_CONTACT "${BPCONSULT_DEB_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${BPCONSULT_DEB_HOMEPAGE}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BPCONSULT_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BPCONSULT_DEB_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "${BPCONSULT_DEB_SECTION}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "${BPCONSULT_DEB_PRIORITY}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${BPCONSULT_DEB_DESCRIPTION}")

# What a Debian package carries besides the installed files: the copyright notice and the
# changelog; man pages and the changelog go in compressed (gzip -9n) after installing.
install(FILES "${PROJECT_SOURCE_DIR}/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" EXCLUDE_FROM_ALL COMPONENT debian)
install(FILES "${PROJECT_SOURCE_DIR}/debian/changelog"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" EXCLUDE_FROM_ALL COMPONENT debian)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/compress_docs.cmake"
                            "${PROJECT_SOURCE_DIR}/cmake/strip_notes.cmake"
                            "${PROJECT_SOURCE_DIR}/cmake/staging_modes.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/ar_modes.cmake")
set(CPACK_BPCONSULT_OBJCOPY "${CMAKE_OBJCOPY}")
# The one time stamp of every file in the package (SOURCE_DATE_EPOCH).
set(CPACK_BPCONSULT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/source_date_epoch.cmake")

include(CPack)
