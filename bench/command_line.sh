#!/usr/bin/env bash
# Command-line benchmark: the time from process start to exit of
# `pilotedit --show FILE`, `pilotedit --show --json FILE` and
# `pilotedit --version`, each against `cat FILE` on the same save, with no
# display. The two run in turns (mode, cat, mode, cat, ...) so that the
# machine's load moves both alike; prints the medians and the median of
# the ratios taken turn by turn.
#
#   bench/command_line.sh [RUNS]     (default 21 runs of each)
#
# Builds a Release tree in build-bench/ first; PILOTEDIT=path measures
# another build of the program instead.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

RUNS=${1:-21}
if [ -z "${PILOTEDIT:-}" ]; then
    . "$ROOT/scripts/deps.sh"
    ensure_packages "${BUILD_PACKAGES[@]}"
    build_tree "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF
    PILOTEDIT=$ROOT/build-bench/src/app/pilotedit
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

python3 "$ROOT/tests/support/write_save.py" "$WORK/pilot.iff"
FILE=$WORK/pilot.iff
"$PILOTEDIT" --show "$FILE" >/dev/null || { echo "pilotedit --show fails on the fixture" >&2; exit 1; }

# elapsed COMMAND...: the milliseconds from start to exit.
elapsed() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-28s %10s %10s %14s\n' "mode" "median ms" "cat ms" "ratio to cat"
for mode in "--show" "--show --json" "--version"; do
    : >"$WORK/mode" && : >"$WORK/cat" && : >"$WORK/ratio"
    # One run of each first, not counted: the page cache and the loader's.
    read -ra words <<<"$mode"
    elapsed "$PILOTEDIT" "${words[@]}" "$FILE" >/dev/null
    elapsed cat "$FILE" >/dev/null
    for _ in $(seq "$RUNS"); do
        if [ "$mode" = "--version" ]; then
            a=$(elapsed "$PILOTEDIT" --version)
        else
            a=$(elapsed "$PILOTEDIT" "${words[@]}" "$FILE")
        fi
        b=$(elapsed cat "$FILE")
        echo "$a" >>"$WORK/mode"
        echo "$b" >>"$WORK/cat"
        awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", a / b }' >>"$WORK/ratio"
    done
    printf '%-28s %10s %10s %14s\n' "pilotedit $mode" "$(median <"$WORK/mode")" \
        "$(median <"$WORK/cat")" "$(median <"$WORK/ratio")"
done
