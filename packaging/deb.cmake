# The Debian package (cpack -G DEB in a build folder): the game's files alone (the install
# component "game"; the scores server stays out), installed under /usr, its library
# dependencies found by dpkg-shlibdeps and the fonts it draws with declared beside them. Its
# version is the project's, the one `klipso --version` prints.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME klipso-clicker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle clicker game about running a video channel")
# Debian shows the long description as it is: lines of 80 at most.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tap your Tuber for coins and experience, buy click upgrades and income\n"
    "generators, open crates of collectable items, unlock more Tubers and climb\n"
    "three leaderboards. In English and Polish.")
set(CPACK_PACKAGE_CONTACT "Klipso Clicker developers <developers@klipsoclicker.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl (when a scores server is used), the sound mixer (when the sound opens) and the image
# library (for an image the game's own PNG reader does not take, and screenshots) are loaded by
# the game itself, so the library scan does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-noto-color-emoji, libcurl4, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0")
# Reminders are shown by notify-send; links open with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin, xdg-utils")

# The package's own documents as Debian keeps them, compressed: its changelog and the manual page.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/klipso.6 klipso.6 @ONLY)
add_custom_command(
    OUTPUT klipso.6.gz changelog.gz
    COMMAND sh -c "gzip -9n -c klipso.6 > klipso.6.gz"
    COMMAND sh -c "gzip -9n -c '${CMAKE_CURRENT_LIST_DIR}/debian/changelog' > changelog.gz"
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/klipso.6 ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
    VERBATIM)
add_custom_target(klipso_package_docs ALL DEPENDS klipso.6.gz changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/klipso.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/klipso-clicker COMPONENT game)
include(CPack)
