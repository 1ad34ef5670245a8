# Sourced by the startup benchmarks: a scratch folder (WORK, removed at
# exit), a private Xvfb display (start_display) and one xev that reports
# every top-level window that maps, on file descriptor 3 (watch_maps), and
# the helpers both benchmarks use. A script that needs more clean-up at
# exit defines on_exit.

WORK=$(mktemp -d)
XVFB_PID=
XEV_PID=
cleanup() {
    if declare -F on_exit >/dev/null; then on_exit; fi
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a display number nobody uses and exports DISPLAY.
start_display() {
    local number=90
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
        number=$((number + 1))
    done
    export DISPLAY=:$number
    # -noreset: the probe below leaves before xev comes, and a server that
    # resets when its last client leaves can turn the next one away meanwhile.
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb did not start" >&2
    exit 1
}

watch_maps() {
    mkfifo "$WORK/events"
    xev -root -event substructure >"$WORK/events" 2>/dev/null &
    XEV_PID=$!
    exec 3<"$WORK/events"
    sleep 0.3
}

# Drops the events that are still queued from the previous run.
drain_events() {
    local line
    while IFS= read -r -t 0.05 line <&3; do :; done || true
}

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                       else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
