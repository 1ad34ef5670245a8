#!/usr/bin/env bash
# Installs what is missing, builds pilotedit and runs every test.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

# weston and qt6-wayland: the Wayland smoke test (tests/e2e).
ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth xdotool x11-utils weston qt6-wayland

build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$ROOT/build" --output-on-failure -j2

# Reliability checks: the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, clang-tidy over our sources, and a timed fuzz
# run (FUZZ_SECONDS, default 60).
"$ROOT/scripts/check-asan.sh"
"$ROOT/scripts/check-tidy.sh"
"$ROOT/scripts/check-fuzz.sh"

# Desktop integration and the Debian package: the desktop file and the
# metainfo validated, the .deb built and unpacked, its binary's --version
# run without a display.
"$ROOT/scripts/check_package.sh"
