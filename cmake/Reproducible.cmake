# Builds whose bytes depend only on the source: two builds of one commit in
# two folders, by two users, at two times, give the same files.
#
# - No path of the source or build tree in any object (debug info,
#   __FILE__) of a Release build, which is what gets shipped: both map to
#   ".". Development builds keep the full paths, for debuggers and
#   sanitizer reports.
# - No link time in the Windows program's PE header (the checksum over the
#   image then stays the same as well).
# - The time the build stands for is SOURCE_DATE_EPOCH
#   (https://reproducible-builds.org/specs/source-date-epoch/): from the
#   environment, else the commit of the source tree, else now. The
#   package's changelog is dated with it; scripts/release.sh exports it for
#   the archives' file times.
add_compile_options(
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release,MinSizeRel>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release,MinSizeRel>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(PILOTEDIT_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                        OUTPUT_VARIABLE PILOTEDIT_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT PILOTEDIT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        string(TIMESTAMP PILOTEDIT_SOURCE_DATE_EPOCH "%s" UTC)
    endif()
endif()
