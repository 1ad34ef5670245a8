#!/usr/bin/env bash
# Startup benchmark of the Windows program under Wine: on a private Xvfb
# display, the time from starting the process until its window is mapped,
# for pilotedit.exe and for a bare Win32 window of the same size with one
# label (bench/bare_window_win32.cpp), built the same way. Runs alternate
# between them; prints the medians and the ratio pilotedit / bare. Two
# more series show what the controls cost by themselves under Wine: the
# bare window with four empty drop-down lists added, and a window with all
# of pilotedit's controls as stock Win32 controls and nothing else
# (bench/controls_window_win32.cpp).
#
#   bench/startup-windows.sh [RUNS]     (default 21 runs of each)
#
# Builds a Release tree in build-windows-bench/ first, and starts Wine's
# server once so that every run finds it up, as a desktop's would be.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
RUNS=${1:-21}
SETTLE=${SETTLE:-0.3}   # seconds a window stays up after it is mapped
BUILD=$ROOT/build-windows-bench
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" wine wine64 fonts-wine xvfb xauth x11-utils
build_tree "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF -DPILOTEDIT_BUILD_BENCH=ON
PILOTEDIT=$BUILD/src/winapp/pilotedit.exe
BARE=$BUILD/bench/bare_window_win32.exe
CONTROLS=$BUILD/bench/controls_window_win32.exe

# Wine's server goes with the display it was started on.
on_exit() {
    wine_prefix_down "$BUILD/wine-prefix" 2>/dev/null
}
. "$ROOT/bench/private_display.sh"
start_display

# Wine's server and desktop process start on this display, once; a server
# left from a run on another display is ended first.
. "$ROOT/scripts/wine-prefix.sh"
wine_prefix_down "$BUILD/wine-prefix" 2>/dev/null || true
wine_prefix_up "$BUILD/wine-prefix" || exit 1
wine_prefix_dialog_font || exit 1

watch_maps

# run_once OUT_PREFIX PROGRAM ARGS...: the milliseconds from the start to
# the first window of at least 100 x 100 pixels that maps (Wine also maps
# small helper windows), in OUT_PREFIX.ms, and that window's size in
# OUT_PREFIX.size.
run_once() {
    local prefix=$1
    shift
    drain_events
    local start=$EPOCHREALTIME
    wine "$@" >/dev/null 2>"$prefix.err" &
    local pid=$!
    local line window= size=
    while IFS= read -r -t 30 line <&3; do
        if [[ $line == MapNotify* ]]; then
            IFS= read -r -t 5 line <&3
            window=$(sed -n 's/.* window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
            size=$(xwininfo -id "$window" 2>/dev/null \
                | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
            read -r w h <<<"$size"
            [ "${w:-0}" -ge 100 ] && [ "${h:-0}" -ge 100 ] && break
            window=
        fi
    done
    local mapped=$EPOCHREALTIME
    if [ -z "$window" ]; then
        echo "no window mapped for: $*" >&2
        cat "$prefix.err" >&2
        exit 1
    fi
    sleep "$SETTLE"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$size" >"$prefix.size"
    awk -v a="$start" -v b="$mapped" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >"$prefix.ms"
}

# A first start of each warms the caches and tells pilotedit's size.
run_once "$WORK/warm-pilotedit" "$PILOTEDIT"
read -r WIDTH HEIGHT <"$WORK/warm-pilotedit.size"
run_once "$WORK/warm-bare" "$BARE" "$WIDTH" "$HEIGHT"
run_once "$WORK/warm-lists" "$BARE" "$WIDTH" "$HEIGHT" 4
run_once "$WORK/warm-controls" "$CONTROLS" "$WIDTH" "$HEIGHT"

# run_series SERIES TURN: one run of the series.
run_series() {
    case $1 in
    bare) run_once "$WORK/bare-$2" "$BARE" "$WIDTH" "$HEIGHT" ;;
    lists) run_once "$WORK/lists-$2" "$BARE" "$WIDTH" "$HEIGHT" 4 ;;
    pilotedit) run_once "$WORK/pilotedit-$2" "$PILOTEDIT" ;;
    controls) run_once "$WORK/controls-$2" "$CONTROLS" "$WIDTH" "$HEIGHT" ;;
    esac
}

# The order turns each time, so that no series always follows another.
for i in $(seq "$RUNS"); do
    case $((i % 4)) in
    1) order="bare pilotedit lists controls" ;;
    2) order="pilotedit lists controls bare" ;;
    3) order="lists controls bare pilotedit" ;;
    0) order="controls bare pilotedit lists" ;;
    esac
    for series in $order; do
        run_series "$series" "$i"
    done
done

bare_ms=$(cat "$WORK"/bare-*.ms | median)
pilotedit_ms=$(cat "$WORK"/pilotedit-*.ms | median)
lists_ms=$(cat "$WORK"/lists-*.ms | median)
controls_ms=$(cat "$WORK"/controls-*.ms | median)
read -r bare_w bare_h <"$WORK/bare-1.size"
echo "Windows program under Wine, $RUNS runs each (medians), window ${WIDTH}x${HEIGHT}:"
printf '  %-40s %8s ms\n' "bare Win32 window, one label" "$bare_ms" \
    "pilotedit.exe" "$pilotedit_ms" \
    "bare window and four drop-down lists" "$lists_ms" \
    "stock controls, no art" "$controls_ms"
awk -v p="$pilotedit_ms" -v b="$bare_ms" -v l="$lists_ms" -v c="$controls_ms" 'BEGIN {
    printf "  time ratio pilotedit / bare: %.2f\n", p / b
    printf "  (four drop-down lists / bare: %.2f; pilotedit / bare with the lists: %.2f)\n", l / b, p / l
    printf "  (stock controls / bare: %.2f; pilotedit / stock controls: %.2f)\n", c / b, p / c
}'
[ "$bare_w $bare_h" = "$WIDTH $HEIGHT" ] || echo "  (the bare window mapped at ${bare_w}x${bare_h})"
