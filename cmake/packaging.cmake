# Installing and packaging. `cmake --install` puts the five programs and the
# kit's test door in bin/ under the prefix and the README in
# share/doc/drakmoor-modules/; scripts/package makes a Debian package of the
# same with CPack, installed under /opt/drakmoor-modules (the programs'
# names are too plain for the system's command path, and each runs through
# a link in its own door folder anyway).
set(DRAKMOOR_PROGRAMS kelvane grumbold orvtime lottery runelot doortest)
install(TARGETS ${DRAKMOOR_PROGRAMS} RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/drakmoor-modules)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drakmoor-modules)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Drakmoor in-game modules for Linux BBS software")
set(CPACK_PACKAGE_DESCRIPTION
    "kelvane, grumbold, orvtime, lottery and runelot, the in-game modules of the Drakmoor door game, and doortest, the door kit's test door.")
set(CPACK_PACKAGE_CONTACT "Drakmoor module developers <drakmoor@localhost>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/drakmoor-modules)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# Builds the package from this build's programs, unpacks it into a
# temporary root and runs a program from there.
add_test(NAME package.deb
         COMMAND ${PROJECT_SOURCE_DIR}/tests/package/test_package ${CMAKE_BINARY_DIR})
set_tests_properties(package.deb PROPERTIES TIMEOUT 300)
