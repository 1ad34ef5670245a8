#!/usr/bin/env bash
# Fuzzes each target for FUZZ_SECONDS (default 60), one per core at a
# time, starting from its seeds and the inputs earlier runs kept in
# build-asan: the pilot record codec, the kills box's number grammar in
# each locale, the form driven by the player's gestures, and the command
# line. Any crash, leak, timeout or broken invariant fails the run; the
# input that caused it is saved in fuzz-out/.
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

corpus_of() { # TARGET: the folder of the inputs its runs keep
    # The codec's corpus kept its first name.
    if [ "$1" = pilot_record ]; then echo "$BUILD/fuzz/corpus"; else echo "$BUILD/fuzz/corpus-$1"; fi
}

# fuzz ENTRY: one target's run, its log and exit status in fuzz-out/.
fuzz() {
    local target seeds longest corpus status=0
    IFS='|' read -r target seeds longest <<<"$1"
    corpus=$(corpus_of "$target")
    mkdir -p "$corpus"
    "$BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$longest" -timeout=5 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$ROOT/fuzz-out/$target-" \
        "$corpus" "$BUILD/fuzz/$seeds" >"$ROOT/fuzz-out/last-run-$target.log" 2>&1 || status=$?
    echo "$status" >"$ROOT/fuzz-out/last-run-$target.status"
}

# One target per core at a time: each still gets its full time on a core
# of its own, and the run takes half as long.
cores=$(nproc)
running=0
rm -f "$ROOT"/fuzz-out/last-run-*.status
for entry in "${TARGETS[@]}"; do
    if [ "$running" -ge "$cores" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz "$entry" &
    running=$((running + 1))
done
wait

failed=0
for entry in "${TARGETS[@]}"; do
    target=${entry%%|*}
    corpus=$(corpus_of "$target")
    log="$ROOT/fuzz-out/last-run-$target.log"
    status=$(cat "$ROOT/fuzz-out/last-run-$target.status" 2>/dev/null || echo "no status")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if [ "$status" != 0 ]; then
        tail -n 60 "$log"
        echo "fuzz $target: FAILED (exit $status); the input is in $ROOT/fuzz-out/"
        failed=1
        continue
    fi
    echo "fuzz $target: no finding in ${seconds} s, ${runs:-?} executions (${rate:-?}/s)," \
        "corpus $(ls "$corpus" | wc -l) inputs"
done
exit "$failed"
