#!/usr/bin/env bash
# Builds the Debian package of pilotedit: a Release build without the tests
# in build-package/, then CPack's DEB generator. Prints the .deb's path.
#
#   [PILOTEDIT_DEB_MAINTAINER="Name <address>"] ./scripts/package.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/archive.sh"

BUILD=${1:-$ROOT/build-package}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac

# dpkg-shlibdeps (dpkg-dev) and file work out the library dependencies.
ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file
configure_tree "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF
# The maintainer the package names, "Name <address>", when one is given
# (cmake/Packaging.cmake): it stays in the tree for later runs.
if [ -n "${PILOTEDIT_DEB_MAINTAINER:-}" ]; then
    cmake "$BUILD" -DPILOTEDIT_DEB_MAINTAINER="$PILOTEDIT_DEB_MAINTAINER" >/dev/null
fi
cmake --build "$BUILD" -j2

rm -f "$BUILD"/pilotedit_*.deb
# umask 022: the ar members and folders of the .deb take their modes from it.
(cd "$BUILD" && umask 022 && cpack -G DEB >cpack.log) || { cat "$BUILD/cpack.log" >&2; exit 1; }
ls "$BUILD"/pilotedit_*.deb
