#!/usr/bin/env bash
# Installs what is missing, builds pilotedit and its tests and runs the
# unit, window and end-to-end suites, of the Linux program and of the
# Windows one (under Wine). The long gates are in scripts/check-all.sh.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# The Windows suites leave Wine's server of each build-tree prefix running
# for the next program (scripts/wine-prefix.sh), with Wine's services under
# it. None outlives this run, whether the suites pass or fail.
end_wine() {
    local prefix
    command -v wineserver >/dev/null || return 0
    for prefix in "$ROOT/build-win/wine-prefix" "$ROOT/build-win/wine-gui-prefix"; do
        [ -d "$prefix" ] || continue
        (
            . "$ROOT/scripts/wine-prefix.sh"
            wine_prefix_down "$prefix"
            wineserver -w
        ) || true
    done
}
trap end_wine EXIT

# PILOTEDIT_WINDOWS_SUITES=0 leaves the Windows program and its suites
# out, for a check that runs them on another system.
WINDOWS_SUITES=${PILOTEDIT_WINDOWS_SUITES:-1}
if [ "$WINDOWS_SUITES" = 0 ]; then
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}"
else
    ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" \
        "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
    # A German user locale for the Windows program's locale test.
    ensure_locales de_DE.UTF-8
fi

build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILOTEDIT_BUILD_TESTS=ON
ctest --test-dir "$ROOT/build" --output-on-failure -j2

[ "$WINDOWS_SUITES" = 0 ] && exit 0
# The Windows program, cross-built with mingw-w64, and its suites under
# Wine: the codec, file and form suites, and the real pilotedit.exe on a
# private X server with openbox.
build_tree "$ROOT/build-win" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILOTEDIT_BUILD_TESTS=ON \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake"
ctest --test-dir "$ROOT/build-win" --output-on-failure -j2
