# The protections a distribution's own packages get.
#
# Linux: Debian's default hardening flags, taken from dpkg-buildflags with
# every hardening feature on (stack protector, _FORTIFY_SOURCE, format
# security, full RELRO with immediate binding; PIE is GCC's default on
# Debian, so dpkg-buildflags adds nothing for it), so the program is built
# as the distribution builds its own, and the two flags newer releases
# add. Their optimisation, debug info and path mapping are left out: the
# build type and cmake/Reproducible.cmake set those. _FORTIFY_SOURCE needs
# the optimiser, so a Debug build goes without it.
#
# Windows: the stack protector, with its guard seeded from kernel32 alone,
# so the exe still imports only the Windows DLLs the first window needs.
# ASLR, high-entropy ASLR and DEP (NX) are binutils' defaults for PE images.
option(PILOTEDIT_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT PILOTEDIT_HARDENING)
    return()
endif()

if(WIN32)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fstack-protector-strong>)
    add_link_options(-fstack-protector-strong)
    # The guard and its failure handler (cmake/stack_guard_win32.cpp), ahead
    # of libssp's, which would load advapi32 at start.
    add_library(pilotedit_stack_guard STATIC ${CMAKE_CURRENT_LIST_DIR}/stack_guard_win32.cpp)
    target_compile_options(pilotedit_stack_guard PRIVATE -fno-stack-protector)
    link_libraries(pilotedit_stack_guard)
    return()
endif()

find_program(PILOTEDIT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT PILOTEDIT_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "PILOTEDIT_HARDENING needs dpkg-buildflags (package dpkg-dev); "
                        "configure with -DPILOTEDIT_HARDENING=OFF to build without it")
endif()

# Flags named in FLAGS_VAR of dpkg-buildflags, as a list, with what this
# file leaves to the build type and to the reproducibility settings taken out.
function(pilotedit_dpkg_buildflags out flags_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${PILOTEDIT_DPKG_BUILDFLAGS} --get ${flags_var}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

pilotedit_dpkg_buildflags(PILOTEDIT_HARDENING_CPPFLAGS CPPFLAGS)
pilotedit_dpkg_buildflags(PILOTEDIT_HARDENING_CXXFLAGS CXXFLAGS)
pilotedit_dpkg_buildflags(PILOTEDIT_HARDENING_LDFLAGS LDFLAGS)

foreach(flag IN LISTS PILOTEDIT_HARDENING_CPPFLAGS)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
        add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:${flag}>")
    else()
        add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flag}>")
    endif()
endforeach()
# What newer Debian releases add to these by default on x86-64, and
# hardening-check asks for: stack clash protection and control-flow
# protection (CET's branch markers and shadow-stack note).
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "PILOTEDIT_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        list(APPEND PILOTEDIT_HARDENING_CXXFLAGS ${flag})
    endif()
endforeach()
foreach(flag IN LISTS PILOTEDIT_HARDENING_CXXFLAGS)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flag}>")
endforeach()
add_link_options(${PILOTEDIT_HARDENING_LDFLAGS})

message(STATUS "Hardening: ${PILOTEDIT_HARDENING_CPPFLAGS} ${PILOTEDIT_HARDENING_CXXFLAGS} "
               "${PILOTEDIT_HARDENING_LDFLAGS}")
