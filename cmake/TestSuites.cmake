# add_doctest_suite(NAME TestFoo SOURCES a.cpp ... LIBS lib ...)
# A doctest suite, with no Qt: of the toolkit-free layers (codec, errors,
# files, form, command line), which build and run with no display, and of
# the Win32 window. Cross-built, it runs under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR).
function(add_doctest_suite)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} testsupport)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" TIMEOUT 120)
endfunction()

# add_qt_test_suite(NAME TestFoo SOURCES a.cpp ... LIBS lib ...)
# A QtTest suite, of the Qt view or the Linux program. Widgets run on the
# offscreen platform so the suites need no display.
function(add_qt_test_suite)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} qttestsupport Qt6::Test)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 120)
endfunction()
