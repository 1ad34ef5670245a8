#!/usr/bin/env bash
# The long gates, run by CI after scripts/test.sh and by hand before a
# release: the suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, clang-tidy over our sources, a timed fuzz run
# (FUZZ_SECONDS, default 60), the desktop files and the Debian package, the
# portable folder, and the error box at start on GNOME's Wayland compositor
# over many starts.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

"$ROOT/scripts/check-asan.sh"
"$ROOT/scripts/check-tidy.sh"
"$ROOT/scripts/check-fuzz.sh"
"$ROOT/scripts/check_package.sh"
"$ROOT/scripts/check-bundle.sh"
"$ROOT/scripts/check-wayland.sh" mutter
