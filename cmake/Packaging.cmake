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
# (scripts/art/make_art.py), named after the application id.
foreach(size 32 64 128 256)
    install(FILES ${PILOTEDIT_DATA_DIR}/icons/pilotedit-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PILOTEDIT_APP_ID}.png)
endforeach()

# The package's maintainer: whoever builds and publishes the package names
# themselves, as "Name <address>". Nobody is named by default, and the
# package says so rather than show an address that reaches no one.
set(PILOTEDIT_DEB_MAINTAINER_UNSET "Not set (see PILOTEDIT_DEB_MAINTAINER)")
set(PILOTEDIT_DEB_MAINTAINER "${PILOTEDIT_DEB_MAINTAINER_UNSET}" CACHE STRING
    "The .deb's maintainer, as \"Name <address>\" (the default says it is unset)")
if(NOT PILOTEDIT_DEB_MAINTAINER STREQUAL PILOTEDIT_DEB_MAINTAINER_UNSET AND
   NOT PILOTEDIT_DEB_MAINTAINER MATCHES "^[^<>]*[^ <>] <[^ <>@]+@[^ <>@]+>$")
    message(FATAL_ERROR "PILOTEDIT_DEB_MAINTAINER is \"${PILOTEDIT_DEB_MAINTAINER}\", "
                        "not \"Name <address>\"")
endif()
set(PILOTEDIT_DEB_RELEASE 1)
set(PILOTEDIT_DEB_VERSION ${PROJECT_VERSION}-${PILOTEDIT_DEB_RELEASE})

# The package's changelog, dated with the time the build stands for
# (cmake/Reproducible.cmake).
set(ENV{SOURCE_DATE_EPOCH} ${PILOTEDIT_SOURCE_DATE_EPOCH})
string(TIMESTAMP PILOTEDIT_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PILOTEDIT_DATA_DIR}/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/data/changelog.Debian @ONLY)
configure_file(${PILOTEDIT_DATA_DIR}/pilotedit.1.in ${PROJECT_BINARY_DIR}/data/pilotedit.1 @ONLY)

# The man page, the README and the changelog ship compressed as Debian's
# policy asks, without a name or time in the gzip header, so two builds of
# the same source give the same package.
find_program(PILOTEDIT_GZIP gzip REQUIRED)
set(pilotedit_compressed "")
foreach(file ${PROJECT_BINARY_DIR}/data/pilotedit.1 ${PROJECT_SOURCE_DIR}/README.md
             ${PROJECT_BINARY_DIR}/data/changelog.Debian)
    get_filename_component(name ${file} NAME)
    set(packed ${PROJECT_BINARY_DIR}/data/${name}.gz)
    add_custom_command(
        OUTPUT ${packed}
        COMMAND ${PILOTEDIT_GZIP} -9 -n -c ${file} > ${packed}
        DEPENDS ${file}
        VERBATIM)
    list(APPEND pilotedit_compressed ${packed})
endforeach()
add_custom_target(pilotedit_compressed ALL DEPENDS ${pilotedit_compressed})
install(FILES ${PROJECT_BINARY_DIR}/data/pilotedit.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The portable folder keeps its README as it is, for a player to open. What
# belongs to the Debian package alone: its changelog, and what lintian
# reports that the package means, each with its reason.
if(PILOTEDIT_BUNDLE)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
    install(FILES ${PROJECT_BINARY_DIR}/data/README.md.gz ${PROJECT_BINARY_DIR}/data/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PILOTEDIT_DATA_DIR}/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pilotedit)
endif()
# A stripped install (the .deb, the portable folder) also drops the
# compilers' version notes from the program and its window, as Debian's own
# packages do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(binary bin/pilotedit ${PILOTEDIT_WINDOW_MODULE_DIR}/pilotedit-window.so)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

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
set(CPACK_PACKAGE_CONTACT "${PILOTEDIT_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PILOTEDIT_DEB_MAINTAINER}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PILOTEDIT_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the platform plugins are
# loaded at run time, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-wayland: in a Wayland session Qt looks for its Wayland plugin first
# and complains on the terminal when it is missing. fonts-urw-base35: the
# window is laid out for its Nimbus Sans; in another sans face long
# captions may be cut.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-urw-base35")
# The GTK platform theme gives GNOME, Xfce and Cinnamon players their
# desktop's own open dialog.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
include(CPack)
