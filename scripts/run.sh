#!/usr/bin/env bash
# Installs what is missing, builds pilotedit and starts it.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
configure_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the program; scripts/test.sh builds the test suites in the same tree.
cmake --build "$ROOT/build" -j2 --target pilotedit
exec "$ROOT/build/src/app/pilotedit" "$@"
