# Installation and the Debian package: the program, its images, the desktop
# launcher with its icon, and the manual page (section 1).
#
# The program finds its images and its window library beside its bin/ (and
# falls back to <datadir>/joylark of the prefix it was built for), so the
# files may be installed under any prefix.

set(JOYLARK_ICON_SIZE 128)

if(TARGET joylark)
  install(TARGETS joylark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS joylark_window LIBRARY DESTINATION ${JOYLARK_MODULE_DIR})
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/images/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/joylark/images
        FILES_MATCHING PATTERN "*.iff" PATTERN "*.png")

install(FILES ${PROJECT_SOURCE_DIR}/data/joylark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/joylark.png
        DESTINATION
          ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${JOYLARK_ICON_SIZE}x${JOYLARK_ICON_SIZE}/apps)

# The changelog's trailer names the maintainer, so it is set before the
# installation code that fills the changelog in.
set(JOYLARK_PACKAGE_MAINTAINER "Joylark maintainers <maintainers@joylark.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
# The manual names the data directory of the prefix it is installed under
# (the package's /usr, or the one given to cmake --install), and is
# compressed as Debian keeps manual pages; so is the changelog. gzip -n
# leaves out the name and time, so that the same sources give the same
# package.
set(JOYLARK_MANUAL_SOURCE ${PROJECT_SOURCE_DIR}/data/joylark.1)
set(JOYLARK_CHANGELOG_SOURCE ${PROJECT_SOURCE_DIR}/data/debian/changelog)
install(CODE "
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(JOYLARK_PACKAGE_MAINTAINER \"${JOYLARK_PACKAGE_MAINTAINER}\")
  set(JOYLARK_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/joylark\")
  foreach(page joylark.1 changelog)
    if(page STREQUAL joylark.1)
      set(source \"${JOYLARK_MANUAL_SOURCE}\")
      set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
    else()
      set(source \"${JOYLARK_CHANGELOG_SOURCE}\")
      set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/doc/joylark\")
    endif()
    file(MAKE_DIRECTORY \"\${target}\")
    configure_file(\"\${source}\" \"${PROJECT_BINARY_DIR}/pages/\${page}\" @ONLY)
    execute_process(COMMAND gzip -9nc \"${PROJECT_BINARY_DIR}/pages/\${page}\"
                    OUTPUT_FILE \"\${target}/\${page}.gz\" RESULT_VARIABLE zipped)
    if(NOT zipped EQUAL 0)
      message(FATAL_ERROR \"gzip of \${page} failed\")
    endif()
    message(STATUS \"Installing: \${target}/\${page}.gz\")
  endforeach()
")
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/joylark)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME joylark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Joylark")
set(CPACK_PACKAGE_CONTACT "${JOYLARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front-end for the MAME arcade emulator")
# The extended description's lines, each within Debian's 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Joylark lists the arcade games whose ROM sets are in a MAME directory,\n"
    "names them from the emulator's own catalogue, sorts them into categories,\n"
    "edits the emulator's global and per-game settings files in place, shows a\n"
    "screenshot of the selected game and starts the emulator with those\n"
    "settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian's binaries are stripped. No package of the symbols: CMake 3.25's
# joylark-dbgsym lists its files in md5sums by their paths in the build
# tree, which Debian's tools refuse.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Section games is for the games themselves (in /usr/games); a front-end
# that starts them is a utility.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies (Qt 6 and the C++ runtime) are read off the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS mame)
include(CPack)
