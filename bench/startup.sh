#!/usr/bin/env bash
# Startup benchmark: under a private Xvfb display, the time from process
# start until the window is mapped (visible) and the peak resident memory,
# for pilotedit and for a bare Qt Widgets window of the same size
# (bench/bare_window.cpp). Runs alternate between the two; prints the
# medians and the ratio pilotedit / bare window. A third series, the bare
# window with one line of text, shows what the font machinery alone costs.
#
#   bench/startup.sh [RUNS]     (default 21 runs of each)
#
# Builds a Release tree in build-bench/ first. Tools: Xvfb, xev (window
# mapped events), xwininfo and /usr/bin/time -v (peak RSS).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

RUNS=${1:-21}
SETTLE=${SETTLE:-0.5}   # seconds a window stays up after it is mapped
BUILD=$ROOT/build-bench

ensure_packages "${BUILD_PACKAGES[@]}" xvfb xauth x11-utils time
build_tree "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF \
    -DPILOTEDIT_BUILD_BENCH=ON
# A tree configured earlier without the bench target gets it now.
if [ ! -x "$BUILD/bench/bare_window" ]; then
    cmake "$BUILD" -DPILOTEDIT_BUILD_BENCH=ON >/dev/null
    cmake --build "$BUILD" -j2
fi
PILOTEDIT=$BUILD/src/app/pilotedit
BARE=$BUILD/bench/bare_window

WORK=$(mktemp -d)
XVFB_PID=
XEV_PID=
cleanup() {
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display number nobody uses.
DISPLAY_NUMBER=90
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
export DISPLAY=:$DISPLAY_NUMBER
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }

# Both programs start alike: on the X11 platform plugin, with the same
# environment, and no session services to talk to.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
unset SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

# One xev for the whole run reports every top-level window that maps.
mkfifo "$WORK/events"
xev -root -event substructure >"$WORK/events" 2>/dev/null &
XEV_PID=$!
exec 3<"$WORK/events"
sleep 0.3

# Drops the events that are still queued from the previous run.
drain_events() {
    local line
    while IFS= read -r -t 0.05 line <&3; do :; done || true
}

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

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                       else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# A first start of each warms the caches (fonts, libraries) and tells the
# size of pilotedit's window, which the bare window then copies.
run_once "$WORK/warm-pilotedit" "$PILOTEDIT"
read -r WIDTH HEIGHT <"$WORK/warm-pilotedit.size"
run_once "$WORK/warm-bare" "$BARE" "$WIDTH" "$HEIGHT"
run_once "$WORK/warm-text" "$BARE" "$WIDTH" "$HEIGHT" "Current File:"

# Alternating, and in turn which goes first, so that a drift in the load
# of the machine falls on both alike.
for i in $(seq "$RUNS"); do
    if [ $((i % 2)) -eq 1 ]; then
        run_once "$WORK/bare-$i" "$BARE" "$WIDTH" "$HEIGHT"
        run_once "$WORK/pilotedit-$i" "$PILOTEDIT"
    else
        run_once "$WORK/pilotedit-$i" "$PILOTEDIT"
        run_once "$WORK/bare-$i" "$BARE" "$WIDTH" "$HEIGHT"
    fi
    run_once "$WORK/text-$i" "$BARE" "$WIDTH" "$HEIGHT" "Current File:"
done

collect() { cat "$WORK"/"$1"-[0-9]*."$2" | median; }
BARE_MS=$(collect bare ms)
APP_MS=$(collect pilotedit ms)
BARE_KB=$(collect bare kb)
APP_KB=$(collect pilotedit kb)
TEXT_MS=$(collect text ms)
TEXT_KB=$(collect text kb)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "Startup benchmark: $RUNS alternating runs each, window ${WIDTH}x${HEIGHT}, Xvfb, Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6)"
printf '%-26s %14s %16s %8s %8s\n' "" "median start" "median peak RSS" "time" "memory"
row() { printf '%-26s %11s ms %13s kB %8s %8s\n' "$1" "$2" "$3" \
            "$(ratio "$2" "$BARE_MS")" "$(ratio "$3" "$BARE_KB")"; }
row "bare window" "$BARE_MS" "$BARE_KB"
row "pilotedit" "$APP_MS" "$APP_KB"
row "bare window, one label" "$TEXT_MS" "$TEXT_KB"
echo "(time and memory: ratio to the bare window)"
