#!/usr/bin/env bash
# The long gates, run by CI after scripts/test.sh and by hand before a
# release: the suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, clang-tidy over our sources, a timed fuzz run
# (FUZZ_SECONDS, default 60), the error box at start on GNOME's Wayland
# compositor over many starts, the release made twice to the same bytes,
# the desktop files, the Debian package and the portable folder, and the
# README's two commands on fresh Debian 12 and 13 systems (with the
# release's package installed on Debian 13).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

"$ROOT/scripts/check-asan.sh"
"$ROOT/scripts/check-tidy.sh"
"$ROOT/scripts/check-fuzz.sh"
"$ROOT/scripts/check-wayland.sh" mutter
# With nothing uncommitted, the release builds the commit's .deb and
# portable folder anyway: their checks take its build trees instead of
# building both a third time. Otherwise they build the working tree.
if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no 2>/dev/null || echo changes)" ]; then
    "$ROOT/scripts/check-reproducible.sh"
    "$ROOT/scripts/check-package.sh"
    "$ROOT/scripts/check-bundle.sh"
    "$ROOT/scripts/check-fresh.sh"
    exit 0
fi
FIRST=$(mktemp -d)
trap 'rm -rf "$FIRST"' EXIT
"$ROOT/scripts/check-reproducible.sh" --keep "$FIRST/release"
TREES=$FIRST/release/pilotedit/build-release/pilotedit
"$ROOT/scripts/check-package.sh" "$TREES/build-package"
"$ROOT/scripts/check-bundle.sh" "$TREES/build-bundle"
"$ROOT/scripts/check-fresh.sh" "$FIRST"/release/dist/pilotedit_*_amd64.deb
