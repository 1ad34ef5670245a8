# Desktop integration and the Debian package: where `cmake --install` puts
# the desktop file, the AppStream metainfo, the icons and the man page, and
# how CPack turns that install tree into a .deb.
include(GNUInstallDirs)

set(PILOTEDIT_APP_ID io.github.pilotedit.pilotedit)
set(PILOTEDIT_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

install(FILES ${PILOTEDIT_DATA_DIR}/${PILOTEDIT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PILOTEDIT_DATA_DIR}/${PILOTEDIT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The window's 32 px icon and larger renditions of the same art
# (scripts/make_art.py), named after the application id.
foreach(size 32 64 128 256)
    install(FILES ${PILOTEDIT_DATA_DIR}/icons/pilotedit-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PILOTEDIT_APP_ID}.png)
endforeach()

# Man pages ship compressed, without a time stamp in the gzip header, so
# two builds of the same source give the same package.
configure_file(${PILOTEDIT_DATA_DIR}/pilotedit.1.in ${PROJECT_BINARY_DIR}/data/pilotedit.1 @ONLY)
find_program(PILOTEDIT_GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/data/pilotedit.1.gz
    COMMAND ${PILOTEDIT_GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/data/pilotedit.1
            > ${PROJECT_BINARY_DIR}/data/pilotedit.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/data/pilotedit.1
    VERBATIM)
add_custom_target(pilotedit_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/data/pilotedit.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/data/pilotedit.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence in Debian's machine-readable form (DEP-5).
install(FILES ${PILOTEDIT_DATA_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CPack: `cpack -G DEB` in a build tree (scripts/package.sh does it all).
set(CPACK_PACKAGE_NAME pilotedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pilot editor for Starlancer save games")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop editor for the pilot in a Starlancer save game: the\n\
current mission, rank, access level (medal), confirmed kills, difficulty\n\
and pilot model. Every save first copies the file to a backup beside it\n\
and changes only the bytes of the values edited.")
# The maintainer is the project, whoever builds the package.
set(CPACK_PACKAGE_CONTACT "pilotedit developers <pilotedit@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the platform plugins are
# loaded at run time, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland: in a Wayland session Qt looks for its Wayland plugin first
# and complains on the terminal when it is missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# The window is laid out for Nimbus Sans; without it Qt falls back to
# another sans face and long captions may be cut. The GTK platform theme
# gives GNOME, Xfce and Cinnamon players their desktop's own open dialog.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-urw-base35, qt6-gtk-platformtheme")
include(CPack)
