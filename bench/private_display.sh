# Sourced by the startup benchmarks: a scratch folder (WORK, removed at
# exit), a private X server (start_display, from tests/support/x_session.sh)
# and one xev that reports every top-level window that maps, on file
# descriptor 3 (watch_maps), and the helpers both benchmarks use. A script
# that needs more clean-up at exit defines on_exit.

WORK=$(mktemp -d)
# shellcheck source=../tests/support/x_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/x_session.sh"
XEV_PID=
cleanup() {
    if declare -F on_exit >/dev/null; then on_exit; fi
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    x_session_down
    rm -rf "$WORK"
}
trap cleanup EXIT

# Exports DISPLAY.
start_display() {
    x_server_up 1280x1024x24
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
