# Cross-builds the Windows program and its tests with Debian's mingw-w64
# (the posix-thread compilers, for std::thread and std::mutex), and runs
# the test programs under Wine:
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
#   cmake --build build-win && ctest --test-dir build-win
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PILOTEDIT_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PILOTEDIT_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PILOTEDIT_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${PILOTEDIT_MINGW_TARGET}-windres)

# Libraries and headers from the target's tree only: the build machine's
# would not link, nor compile against the Windows runtime.
set(CMAKE_FIND_ROOT_PATH /usr/${PILOTEDIT_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows has no libgcc, libstdc++ or winpthread DLL: link them in, so an
# exe imports Windows DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the cross-built test programs under Wine, in a prefix of the
# build tree made on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
