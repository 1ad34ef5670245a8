# The portable build (scripts/bundle.sh): `cmake --install` writes a folder
# that runs on any current x86_64 distribution with nothing installed
# system-wide. bin/pilotedit and its window module find their own Qt through
# $ORIGIN-relative run paths and bin/qt.conf; lib/ holds the libraries that the program and
# its plugins load, plugins/ the Qt plugins it loads at run time.

# DT_RPATH rather than DT_RUNPATH: the loader also applies the program's
# RPATH to the dependencies of its libraries and of the plugins it opens,
# so Debian's libraries are bundled as they are, without patching.
set_target_properties(pilotedit PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
target_link_options(pilotedit PRIVATE "LINKER:--disable-new-dtags")
# The window module, in libexec/pilotedit/, finds the same lib/ by its own.
set_target_properties(pilotedit_window PROPERTIES INSTALL_RPATH "$ORIGIN/../../lib")
target_link_options(pilotedit_window PRIVATE "LINKER:--disable-new-dtags")

install(FILES ${PILOTEDIT_DATA_DIR}/bundle/qt.conf DESTINATION bin)
install(PROGRAMS ${PILOTEDIT_DATA_DIR}/bundle/install.sh DESTINATION .)

# What the program loads at run time (QT_DEBUG_PLUGINS=1): the X11 and
# Wayland platform plugins, the shell integration, window decoration and
# buffer integration the Wayland plugin loads, the input methods (compose
# always, ibus where QT_IM_MODULE asks for it) and the desktop portal's
# platform theme for the desktop's own file dialog. Image plugins are left
# out: the window's art is read in its known formats without them.
set(PILOTEDIT_BUNDLE_PLUGINS
    platforms/libqxcb.so
    platforms/libqwayland-generic.so
    platforms/libqwayland-egl.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
    platforminputcontexts/libibusplatforminputcontextplugin.so
    platformthemes/libqxdgdesktopportal.so)
set(qt_plugin_dir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(bundled_plugins "")
foreach(plugin IN LISTS PILOTEDIT_BUNDLE_PLUGINS)
    if(NOT EXISTS ${qt_plugin_dir}/${plugin})
        message(FATAL_ERROR "The bundle needs the Qt plugin ${qt_plugin_dir}/${plugin}")
    endif()
    get_filename_component(type ${plugin} DIRECTORY)
    install(FILES ${qt_plugin_dir}/${plugin} DESTINATION plugins/${type})
    list(APPEND bundled_plugins ${qt_plugin_dir}/${plugin})
endforeach()

# The window is laid out for Nimbus Sans; the program adds this copy when
# the system has no font of that family.
find_file(PILOTEDIT_DIALOG_FONT NimbusSans-Regular.otf
          PATHS /usr/share/fonts/opentype/urw-base35 NO_DEFAULT_PATH REQUIRED)
install(FILES ${PILOTEDIT_DIALOG_FONT} DESTINATION share/pilotedit/fonts)

# What lib/ carries: every library that the program and its plugins load,
# down to the ones a desktop may well lack (libSM and libICE for the X11
# plugin's session management, libgpg-error for the libgcrypt that D-Bus
# pulls in through libsystemd, and what those need in turn), except the
# ones below. The loader applies the program's RPATH to the system's
# libraries as well, so a bundled library also replaces the system's copy
# for them: what the system's graphics driver, X and font libraries share
# with one another stays the system's.
#
# install.sh names the package for each of these that is missing.
set(PILOTEDIT_SYSTEM_LIBRARIES
    # glibc and its loader: the loader is always the system's, and the
    # rest of glibc must match it.
    ld-linux-x86-64.so.2 ld-linux.so.2 libanl.so.1 libBrokenLocale.so.1 libcidn.so.1
    libc.so.6 libdl.so.2 libm.so.6 libmvec.so.1 libnss_compat.so.2 libnss_dns.so.2
    libnss_files.so.2 libnss_hesiod.so.2 libnss_nisplus.so.2 libnss_nis.so.2
    libpthread.so.0 libresolv.so.2 librt.so.1 libthread_db.so.1 libutil.so.1
    # The C++ and GCC runtimes: the graphics driver needs the system's own,
    # often newer, copy; scripts/bundle.sh checks that GCC 12's is enough
    # for everything bundled.
    libstdc++.so.6 libgcc_s.so.1
    # OpenGL through GLVND, which dispatches to the system's driver, and
    # the driver's own libraries: only the system's match its driver.
    libOpenGL.so.0 libGL.so.1 libGLX.so.0 libEGL.so.1 libGLdispatch.so.0
    libglapi.so.0 libgbm.so.1 libdrm.so.2 libxcb-dri2.so.0 libxcb-dri3.so.0
    # The X and Wayland client libraries that the driver links too, and
    # libX11-xcb, which reaches into the system's libX11.
    libX11.so.6 libX11-xcb.so.1 libxcb.so.1 libwayland-client.so.0
    # The font stack: it reads the system's font configuration and caches.
    libfontconfig.so.1 libfreetype.so.6 libharfbuzz.so.0
    # zlib: in every system's base, and linked by the font stack and the driver.
    libz.so.1)

# bundle-sources.txt lists where each bundled file came from, for the
# licences (scripts/bundle.sh).
install(CODE "
    set(PILOTEDIT_BUNDLE_PLUGINS \"${bundled_plugins}\")
    set(PILOTEDIT_BUNDLE_FONT \"${PILOTEDIT_DIALOG_FONT}\")
    set(PILOTEDIT_SYSTEM_LIBRARIES \"${PILOTEDIT_SYSTEM_LIBRARIES}\")
    set(PILOTEDIT_BUNDLE_SOURCES \"${PROJECT_BINARY_DIR}/bundle-sources.txt\")
    set(PILOTEDIT_WINDOW_MODULE \"${PILOTEDIT_WINDOW_MODULE_DIR}/pilotedit-window.so\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BundleLibraries.cmake)
