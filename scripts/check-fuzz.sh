#!/usr/bin/env bash
# Fuzzes each target for FUZZ_SECONDS (default 60) in turn, starting from
# its seeds and the inputs earlier runs kept in build-asan: the pilot
# record codec, the kills box's number grammar in each locale, the form
# driven by the player's gestures, and the command line. Any crash, leak,
# timeout or broken invariant fails the run; the input that caused it is
# saved in fuzz-out/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/asan-common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"

# TARGET | SEEDS (under build-asan/fuzz) | LONGEST INPUT
TARGETS=(
    # Header (1 + 7 edits of 3 bytes) plus a save of up to 4 KiB.
    "pilot_record|seed-corpus|4118"
    "kills_grammar|seeds-kills_grammar|64"
    # Locale, length and a file of up to 2100 bytes, then the gestures.
    "form_gestures|seeds-form_gestures|2400"
    "command_line|seeds-command_line|512"
)
build_asan_tree $(for t in "${TARGETS[@]}"; do echo "fuzz_${t%%|*}"; done) fuzz_seed_corpus
BUILD=$ASAN_BUILD
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$ROOT/fuzz-out"

failed=0
for entry in "${TARGETS[@]}"; do
    IFS='|' read -r target seeds longest <<<"$entry"
    corpus="$BUILD/fuzz/corpus-$target"
    # The codec's corpus kept its first name.
    [ "$target" = pilot_record ] && corpus="$BUILD/fuzz/corpus"
    mkdir -p "$corpus"
    log="$ROOT/fuzz-out/last-run-$target.log"
    status=0
    "$BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$longest" -timeout=5 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$ROOT/fuzz-out/$target-" \
        "$corpus" "$BUILD/fuzz/$seeds" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "fuzz $target: FAILED (exit $status); the input is in $ROOT/fuzz-out/"
        failed=1
        continue
    fi
    echo "fuzz $target: no finding in ${seconds} s, ${runs:-?} executions (${rate:-?}/s)," \
        "corpus $(ls "$corpus" | wc -l) inputs"
done
exit "$failed"
