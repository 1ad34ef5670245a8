#!/usr/bin/env bash
# Builds the Debian package of pilotedit: a Release build without the tests
# in build-package/, then CPack's DEB generator. Prints the .deb's path.
#
#   ./scripts/package.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

BUILD=${1:-$ROOT/build-package}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac

# dpkg-shlibdeps (dpkg-dev) and file work out the library dependencies.
ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
build_tree "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF

rm -f "$BUILD"/pilotedit_*.deb
(cd "$BUILD" && cpack -G DEB >cpack.log) || { cat "$BUILD/cpack.log" >&2; exit 1; }
ls "$BUILD"/pilotedit_*.deb
