# The portable build (scripts/bundle.sh): `cmake --install` writes a folder
# that runs on any current x86_64 distribution with nothing installed
# system-wide. bin/pilotedit finds its own Qt through an $ORIGIN-relative
# run path and bin/qt.conf; lib/ holds the libraries that the program and
# its plugins load, plugins/ the Qt plugins it loads at run time.

# DT_RPATH rather than DT_RUNPATH: the loader also applies the program's
# RPATH to the dependencies of its libraries and of the plugins it opens,
# so Debian's libraries are bundled as they are, without patching.
set_target_properties(pilotedit PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
target_link_options(pilotedit PRIVATE "LINKER:--disable-new-dtags")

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

# Libraries left to the system, after the AppImage community's exclude
# list: every desktop has them, and a bundled copy would clash with the
# system's own (the graphics driver loads its libGL, libdrm and libxcb
# from the system). libstdc++ and libgcc_s are safe to take from the
# system because nothing bundled needs a newer one than GCC 12's, which
# scripts/bundle.sh checks.
set(PILOTEDIT_SYSTEM_LIBRARIES
    # glibc and the dynamic loader
    ld-linux-x86-64.so.2 ld-linux.so.2 libanl.so.1 libBrokenLocale.so.1 libcidn.so.1
    libc.so.6 libdl.so.2 libm.so.6 libmvec.so.1 libnss_compat.so.2 libnss_dns.so.2
    libnss_files.so.2 libnss_hesiod.so.2 libnss_nisplus.so.2 libnss_nis.so.2
    libpthread.so.0 libresolv.so.2 librt.so.1 libthread_db.so.1 libutil.so.1
    # the C++ and GCC runtimes
    libstdc++.so.6 libgcc_s.so.1
    # OpenGL, EGL and the rest of the graphics driver
    libGL.so.1 libEGL.so.1 libGLdispatch.so.0 libGLX.so.0 libOpenGL.so.0 libdrm.so.2
    libglapi.so.0 libgbm.so.1 libxcb-dri2.so.0 libxcb-dri3.so.0 libwayland-client.so.0
    # X11 and xcb core
    libX11.so.6 libX11-xcb.so.1 libxcb.so.1 libICE.so.6 libSM.so.6
    # fonts
    libfontconfig.so.1 libfreetype.so.6 libharfbuzz.so.0 libfribidi.so.0
    # the rest of the base system
    libasound.so.2 libcom_err.so.2 libexpat.so.1 libgpg-error.so.0 libusb-1.0.so.0
    libuuid.so.1 libz.so.1 libjack.so.0 libpipewire-0.3.so.0 libgmp.so.10)

# bundle-sources.txt lists where each bundled file came from, for the
# licences (scripts/bundle.sh).
install(CODE "
    set(PILOTEDIT_BUNDLE_PLUGINS \"${bundled_plugins}\")
    set(PILOTEDIT_BUNDLE_FONT \"${PILOTEDIT_DIALOG_FONT}\")
    set(PILOTEDIT_SYSTEM_LIBRARIES \"${PILOTEDIT_SYSTEM_LIBRARIES}\")
    set(PILOTEDIT_BUNDLE_SOURCES \"${PROJECT_BINARY_DIR}/bundle-sources.txt\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/BundleLibraries.cmake)
