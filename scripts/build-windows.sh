#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program with
# mingw-w64 (Release: the static pilotedit.exe and its console companion
# pilotedit.com) and writes build-windows/pilotedit-<version>-windows-x86_64.zip
# with the two programs, a read-me for Windows players and the licence.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/archive.sh"

ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}"
BUILD=$ROOT/build-windows
configure_tree "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF
cmake --build "$BUILD" -j2 --target pilotedit pilotedit_console

version=$(sed -n 's/^project(pilotedit VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
name=pilotedit-$version
stage=$BUILD/zip/$name
rm -rf "$BUILD/zip"
mkdir -p "$stage"
# What the zip holds, beside each other in one folder: the programs as
# built, and text files with Windows line ends, so that any editor shows
# them right (file in the source tree, then its name in the zip).
PROGRAMS=(src/winapp/pilotedit.exe src/winapp/pilotedit.com)
TEXTS=(data/windows/README.txt README.txt
       LICENSE LICENSE.txt)
for program in "${PROGRAMS[@]}"; do
    cp "$BUILD/$program" "$stage/"
done
for ((i = 0; i < ${#TEXTS[@]}; i += 2)); do
    sed 's/$/\r/' "$ROOT/${TEXTS[i]}" >"$stage/${TEXTS[i + 1]}"
done

zip=$BUILD/$name-windows-x86_64.zip
write_zip "$BUILD/zip" "$name" "$zip"
echo "Wrote $zip ($(stat -c %s "$BUILD/src/winapp/pilotedit.exe") bytes of program)"
