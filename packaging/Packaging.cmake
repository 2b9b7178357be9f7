# The .deb, built by `cpack` in a build folder: the programs, the help file, the desktop
# entry, AppStream entry, icons and manual pages, with the copyright and changelog Debian
# expects.
set(docDir ${CMAKE_INSTALL_DATADIR}/doc/morvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${docDir})

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/debian/changelog
            > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
    VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${docDir})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME morvane)

set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR "The Morvane developers")
set(CPACK_PACKAGE_CONTACT "The Morvane developers <morvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "balanced-ternary converter that shows its working")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvane converts a signed whole number, typed in decimal or hexadecimal, into
balanced ternary (digits +, 0 and -) and shows the working: the number as a sum
of signed powers of three, once with each power in decimal and once as 3^k,
and the 40-digit result.
.
The package holds the window program, Morvane, and morvane-solve, the same
conversion (and the reverse one) on the command line, with plain, digits-only
and JSON Lines output for scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the window's designed fonts are mapped to, and the platform plugins without which
# the window cannot open (libqt6gui6 only recommends them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-qpa-plugins")
# Help > Web Site hands the address to xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MORVANE_HOME_PAGE}")
include(CPack)
