#!/usr/bin/env bash
# Installs what is missing, builds pilotedit and starts it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
# The suites need packages the program does not: the tree is configured
# with them only once they are there (scripts/test.sh installs them, and
# builds its suites in the same tree).
tests=OFF
[ -z "$(missing_packages "${TEST_PACKAGES[@]}")" ] && tests=ON
configure_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILOTEDIT_BUILD_TESTS=$tests
cmake --build "$ROOT/build" -j2 --target pilotedit
exec "$ROOT/build/src/app/pilotedit" "$@"
