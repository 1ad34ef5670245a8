# Run by `cmake --install` in a bundle build (cmake/Bundle.cmake sets the
# PILOTEDIT_BUNDLE_* variables first): copies into lib/ every library that
# the program and its plugins need, found the way the loader finds them,
# except the system's own (PILOTEDIT_SYSTEM_LIBRARIES), whose dependencies
# are then the system's business too.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(system_regexes "")
foreach(name IN LISTS PILOTEDIT_SYSTEM_LIBRARIES)
    string(REGEX REPLACE "([.+])" "\\\\\\1" name "${name}")
    list(APPEND system_regexes "^${name}$")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${prefix}/bin/pilotedit"
    MODULES "${prefix}/${PILOTEDIT_WINDOW_MODULE}" ${PILOTEDIT_BUNDLE_PLUGINS}
    PRE_EXCLUDE_REGEXES ${system_regexes}
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
    message(FATAL_ERROR "Libraries not found for the bundle: ${unresolved}")
endif()

# The files themselves, under their sonames' links as the loader asks.
file(INSTALL ${libraries} DESTINATION "${prefix}/lib" TYPE SHARED_LIBRARY FOLLOW_SYMLINK_CHAIN)

set(sources "")
foreach(file IN LISTS libraries PILOTEDIT_BUNDLE_PLUGINS PILOTEDIT_BUNDLE_FONT)
    file(REAL_PATH "${file}" real)
    string(APPEND sources "${real}\n")
endforeach()
file(WRITE "${PILOTEDIT_BUNDLE_SOURCES}" "${sources}")
