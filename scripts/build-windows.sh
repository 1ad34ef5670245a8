#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program with
# mingw-w64 (Release: the static pilotedit.exe and its console companion
# pilotedit.com) and writes build-windows/pilotedit-<version>-windows-x86_64.zip
# with the two programs, a read-me for Windows players and the licence.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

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
# The programs, as the zip holds them.
for program in pilotedit.exe pilotedit.com; do
    cp "$BUILD/src/winapp/$program" "$stage/"
done
# Text files with Windows line ends, so that any editor shows them right.
sed 's/$/\r/' "$ROOT/data/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$ROOT/LICENSE" >"$stage/LICENSE.txt"

zip=$BUILD/$name-windows-x86_64.zip
rm -f "$zip"
(cd "$BUILD/zip" && cmake -E tar cf "$zip" --format=zip "$name")
echo "Wrote $zip ($(stat -c %s "$BUILD/src/winapp/pilotedit.exe") bytes of program)"
