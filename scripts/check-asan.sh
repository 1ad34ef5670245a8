#!/usr/bin/env bash
# Builds the whole suite with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs it there. Any sanitizer
# report fails the run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/asan-common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
build_asan_tree
ctest --test-dir "$ASAN_BUILD" --output-on-failure -j2
