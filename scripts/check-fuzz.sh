#!/usr/bin/env bash
# Fuzzes the pilot record codec for FUZZ_SECONDS (default 60), starting from
# the seed corpus and the inputs earlier runs kept in build-asan. Any crash,
# leak, timeout or broken invariant fails the run; the input that caused it
# is saved in fuzz-out/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/asan-common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"

build_asan_tree fuzz_pilot_record
BUILD=$ASAN_BUILD
seconds=${FUZZ_SECONDS:-60}
corpus="$BUILD/fuzz/corpus"
mkdir -p "$corpus" "$ROOT/fuzz-out"
log="$ROOT/fuzz-out/last-run.log"

# Header (1 + 7 edits of 3 bytes) plus a save of up to 4 KiB.
status=0
"$BUILD/fuzz/fuzz_pilot_record" -max_total_time="$seconds" -max_len=4118 -timeout=5 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$ROOT/fuzz-out/" \
    "$corpus" "$BUILD/fuzz/seed-corpus" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz: FAILED (exit $status); the input is in $ROOT/fuzz-out/"
    exit 1
fi
echo "fuzz: no finding in ${seconds} s, ${runs:-?} executions (${rate:-?}/s), corpus $(ls "$corpus" | wc -l) inputs"
