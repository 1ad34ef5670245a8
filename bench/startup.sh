#!/usr/bin/env bash
# Startup benchmark: under a private Xvfb display, the time from process
# start until the window is mapped (visible) and the peak resident memory
# (VmHWM), for pilotedit and for its yardstick, a bare Qt Widgets window of
# the same size showing one line of text in a label (bench/bare_window.cpp).
# Prints the medians and pilotedit's ratios to the yardstick. Two more
# series bound it: the same window empty shows what a line of text alone
# costs, and the window with pilotedit's controls as stock Qt widgets and
# nothing else (bench/controls_window.cpp) what the controls alone cost.
#
#   bench/startup.sh [RUNS]     (default 21 runs of each)
#
# Builds a Release tree in build-bench/ first; PILOTEDIT=path measures
# another build of the program instead. Tools: Xvfb, xev (window mapped
# events), xwininfo and /usr/bin/time -v (peak RSS).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

RUNS=${1:-21}
SETTLE=${SETTLE:-0.5}   # seconds a window stays up after it is mapped
BUILD=$ROOT/build-bench

ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth x11-utils time
build_tree "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF \
    -DPILOTEDIT_BUILD_BENCH=ON
# A tree configured earlier without the bench targets gets them now.
if [ ! -x "$BUILD/bench/bare_window" ] || [ ! -x "$BUILD/bench/controls_window" ]; then
    cmake "$BUILD" -DPILOTEDIT_BUILD_BENCH=ON >/dev/null
    cmake --build "$BUILD" -j2
fi
PILOTEDIT=${PILOTEDIT:-$BUILD/src/app/pilotedit}
BARE=$BUILD/bench/bare_window
CONTROLS=$BUILD/bench/controls_window
LABEL="Current File:"

. "$ROOT/bench/private_display.sh"
start_display

# Both programs start alike: on the X11 platform plugin, with the same
# environment, and no session services to talk to.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

watch_maps

# run_once OUT_PREFIX PROGRAM ARGS...: starts the program, waits for its
# window to map, lets it settle, ends it. Writes the milliseconds to the
# map in OUT_PREFIX.ms, the peak RSS in kB in OUT_PREFIX.kb and the mapped
# window's size in OUT_PREFIX.size.
run_once() {
    local prefix=$1
    shift
    drain_events
    local start=$EPOCHREALTIME
    /usr/bin/time -v -o "$prefix.time" "$@" >/dev/null 2>"$prefix.err" &
    local time_pid=$!
    local line window=
    while IFS= read -r -t 30 line <&3; do
        if [[ $line == MapNotify* ]]; then
            IFS= read -r -t 5 line <&3
            window=$(sed -n 's/.* window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
            break
        fi
    done
    local mapped=$EPOCHREALTIME
    if [ -z "$window" ]; then
        echo "no window mapped for: $*" >&2
        cat "$prefix.err" >&2
        exit 1
    fi
    sleep "$SETTLE"
    xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }' \
        >"$prefix.size"
    local child
    child=$(pgrep -P "$time_pid" || true)
    [ -n "$child" ] && kill "$child"
    wait "$time_pid" || true
    awk -v a="$start" -v b="$mapped" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }' >"$prefix.ms"
    sed -n 's/.*Maximum resident set size (kbytes): *//p' "$prefix.time" >"$prefix.kb"
}

# A first start of each warms the caches (fonts, libraries) and tells the
# size of pilotedit's window, which the bare windows then copy.
run_once "$WORK/warm-pilotedit" "$PILOTEDIT"
read -r WIDTH HEIGHT <"$WORK/warm-pilotedit.size"
run_once "$WORK/warm-label" "$BARE" "$WIDTH" "$HEIGHT" "$LABEL"
run_once "$WORK/warm-empty" "$BARE" "$WIDTH" "$HEIGHT"
run_once "$WORK/warm-controls" "$CONTROLS" "$WIDTH" "$HEIGHT"

run_series() {
    case $1 in
    pilotedit) run_once "$WORK/pilotedit-$2" "$PILOTEDIT" ;;
    label) run_once "$WORK/label-$2" "$BARE" "$WIDTH" "$HEIGHT" "$LABEL" ;;
    empty) run_once "$WORK/empty-$2" "$BARE" "$WIDTH" "$HEIGHT" ;;
    controls) run_once "$WORK/controls-$2" "$CONTROLS" "$WIDTH" "$HEIGHT" ;;
    esac
}

# In turns, and each in every place of the turn, so that a drift in the
# load of the machine, or what the run before leaves behind, falls on all
# alike.
ORDERS=("label pilotedit empty controls" "pilotedit empty controls label"
    "empty controls label pilotedit" "controls label pilotedit empty")
for i in $(seq "$RUNS"); do
    for series in ${ORDERS[$((i % 4))]}; do
        run_series "$series" "$i"
    done
done

collect() { cat "$WORK"/"$1"-[0-9]*."$2" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
LABEL_MS=$(collect label ms)
LABEL_KB=$(collect label kb)
APP_MS=$(collect pilotedit ms)
APP_KB=$(collect pilotedit kb)
EMPTY_MS=$(collect empty ms)
EMPTY_KB=$(collect empty kb)
CONTROLS_MS=$(collect controls ms)
CONTROLS_KB=$(collect controls kb)

echo "Startup benchmark: $RUNS runs of each in turns, window ${WIDTH}x${HEIGHT}, Xvfb, Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6)"
printf '%-30s %14s %16s\n' "" "median start" "median peak RSS"
row() { printf '%-30s %11s ms %13s kB\n' "$1" "$2" "$3"; }
row "bare window, one label" "$LABEL_MS" "$LABEL_KB"
row "pilotedit" "$APP_MS" "$APP_KB"
row "bare window, empty" "$EMPTY_MS" "$EMPTY_KB"
row "stock controls, no art" "$CONTROLS_MS" "$CONTROLS_KB"
# The ratio within each turn, whose spread tells how far the machine's load
# moved the medians.
turn_ratios() {
    for i in $(seq "$RUNS"); do
        awk -v a="$(cat "$WORK/pilotedit-$i.$1")" -v b="$(cat "$WORK/label-$i.$1")" \
            'BEGIN { print a / b }'
    done | sort -g | awk '{ v[NR] = $1 } END {
        printf "%.2f (middle half %.2f to %.2f)", v[int((NR + 1) / 2)], v[int(NR / 4) + 1], v[int(3 * NR / 4)] }'
}
echo
echo "pilotedit / bare window with one label: time $(ratio "$APP_MS" "$LABEL_MS"), peak memory $(ratio "$APP_KB" "$LABEL_KB")"
echo "  turn by turn: time $(turn_ratios ms), peak memory $(turn_ratios kb)"
echo "(one line of text / empty window: time $(ratio "$LABEL_MS" "$EMPTY_MS"), peak memory $(ratio "$LABEL_KB" "$EMPTY_KB"))"
echo "(stock controls / bare window with one label: time $(ratio "$CONTROLS_MS" "$LABEL_MS"), peak memory $(ratio "$CONTROLS_KB" "$LABEL_KB"))"
