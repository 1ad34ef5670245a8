#!/usr/bin/env bash
# The error box at start on Wayland desktops, many starts each: the
# program on a file it refuses, STARTS times (default 20) on each
# compositor named, Return on the box ending it with status 1 every time
# (tests/e2e/run_wayland_smoke.sh). GNOME's mutter by default, as
# scripts/check-all.sh runs it; weston and KWin by hand:
#
#   ./scripts/check-wayland.sh [mutter|weston|kwin ...]
#
# Builds the tree in build/ first when it has no program, and installs the
# compositors that are missing.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

STARTS=${STARTS:-20}
[ $# -gt 0 ] || set -- mutter
packages=()
for compositor in "$@"; do
    case $compositor in
    mutter) packages+=("${MUTTER_TEST_PACKAGES[@]}") ;;
    weston) ;;
    kwin) packages+=("${KWIN_TEST_PACKAGES[@]}") ;;
    *)
        echo "unknown compositor: $compositor" >&2
        exit 2
        ;;
    esac
done
ensure_packages "${BUILD_PACKAGES[@]}" "${DESKTOP_TEST_PACKAGES[@]}" "${packages[@]}"
BIN=$ROOT/build/src/app/pilotedit
[ -x "$BIN" ] || build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

for compositor in "$@"; do
    LC_ALL=C.UTF-8 "$ROOT/tests/e2e/run_wayland_smoke.sh" "$BIN" "$compositor" "$STARTS"
done
