# Installation and the Debian package: the program, its images, the desktop
# launcher with its icon, and the manual page (section 1).
#
# The program finds its images in <datadir>/joylark, a path fixed at build
# time (JOYLARK_DATA_DIR), so a package must place its files under the same
# prefix the program was built for: configure with
# -DCMAKE_INSTALL_PREFIX=/usr before "cpack -G DEB" for a system package.

set(JOYLARK_ICON_SIZE 128)

if(TARGET joylark)
  install(TARGETS joylark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS joylark_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/joylark)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/images/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/joylark/images
        FILES_MATCHING PATTERN "*.iff" PATTERN "*.png")

install(FILES ${PROJECT_SOURCE_DIR}/data/joylark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/joylark.png
        DESTINATION
          ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${JOYLARK_ICON_SIZE}x${JOYLARK_ICON_SIZE}/apps)

# The manual names the data directory this build looks in.
configure_file(${PROJECT_SOURCE_DIR}/data/joylark.1 ${PROJECT_BINARY_DIR}/man/joylark.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/joylark.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME joylark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Joylark")
set(JOYLARK_PACKAGE_MAINTAINER "Joylark maintainers <maintainers@joylark.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${JOYLARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end for the MAME arcade emulator")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Joylark lists the arcade games whose ROM sets are in a MAME directory, names them "
    "from the emulator's own catalogue, sorts them into categories, edits the emulator's "
    "global and per-game settings files in place, shows a screenshot of the selected game "
    "and starts the emulator with those settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies (Qt 6 and the C++ runtime) are read off the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS mame)
include(CPack)
