# shellcheck shell=bash
# Sourced by every shell test and script that drives a real program on a
# private X server: the one place that starts Xvfb, a session bus and a
# window manager, and the helpers that read and drive the windows.
#
#   require_x_tools TOOL...         # exits 77 (skipped) when one is missing
#   x_server_up [WxHxD]             # Xvfb on a free display; exports DISPLAY
#   x_bus_up                        # a session bus; exports DBUS_SESSION_BUS_ADDRESS
#   x_wm_up COMMAND...              # a window manager, waited for
#   x_start_background COMMAND...   # anything else the session ends (a compositor)
#   start_program COMMAND...        # $PID; its output in $WORK/stdout, stderr
#   wait_for "what" COMMAND...      # up to 15 s for COMMAND to succeed
#   window_of PID [NAME]            # its visible window; geometry WINDOW: X Y W H
#   key KEYS...; drag_window ...    # the keyboard and the mouse, as a player
#   wait_exit                       # waits for $PID to end; its status in STATUS
#   x_session_down                  # ends what x_*_up started (call at exit)
#
# WORK is the caller's scratch folder; fail() the caller's way to give up
# (by default it prints FAIL and exits 1).

declare -F fail >/dev/null || fail() {
    echo "FAIL: $*"
    exit 1
}

# Exits 77, which ctest counts as skipped (SKIP_RETURN_CODE), when a tool
# is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# The X server and the tools every desktop test drives it with, and more.
require_x_tools() {
    require_tools Xvfb xprop xdotool "$@"
}

# poll COMMAND...: runs COMMAND every 0.1 s until it succeeds, for up to
# POLL_SECONDS (15); fails (status 1) when it never does.
poll() {
    local _
    for _ in $(seq 1 $((${POLL_SECONDS:-15} * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# wait_for DESCRIPTION COMMAND...: poll, or fail naming what never came.
wait_for() {
    local what=$1
    shift
    poll "$@" || fail "timed out waiting for $what"
}

X_SESSION_PIDS=()
X_SESSION_DIR=

_x_session_dir() {
    [ -n "$X_SESSION_DIR" ] || X_SESSION_DIR=$(mktemp -d)
}

# Ends what the x_*_up functions started, newest first, and removes their
# files. Safe to call twice.
x_session_down() {
    local i
    for ((i = ${#X_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${X_SESSION_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#X_SESSION_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${X_SESSION_PIDS[i]}" 2>/dev/null || true
    done
    X_SESSION_PIDS=()
    [ -z "$X_SESSION_DIR" ] || rm -rf "$X_SESSION_DIR"
    X_SESSION_DIR=
    return 0
}

# The log of what x_*_up started (xvfb, bus, wm), for a failure's report.
x_log() {
    [ -n "$X_SESSION_DIR" ] && cat "$X_SESSION_DIR/$1.log" 2>/dev/null
}

# x_server_up [WxHxD]: Xvfb picks a free display number itself and says it
# on a pipe (-displayfd). Two servers starting at once (ctest -j) may still
# pick the same number, and one of them then gives up: start again.
# -noreset: a server that resets when its last client leaves can turn the
# next one away meanwhile.
x_server_up() {
    local screen=${1:-1280x1024x24} xvfb _
    _x_session_dir
    for _ in 1 2 3 4 5; do
        : >"$X_SESSION_DIR/display"
        Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
            3>"$X_SESSION_DIR/display" >"$X_SESSION_DIR/xvfb.log" 2>&1 &
        xvfb=$!
        if _x_serving "$xvfb"; then
            X_SESSION_PIDS+=("$xvfb")
            return 0
        fi
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    done
    fail "the X server did not start: $(x_log xvfb)"
    return 1
}

# _x_serving PID: that Xvfb has said its display number and answers there
# (DISPLAY is exported then).
_x_serving() {
    local _
    for _ in $(seq 1 100); do
        kill -0 "$1" 2>/dev/null || return 1
        if [ -s "$X_SESSION_DIR/display" ]; then
            DISPLAY=:$(head -n1 "$X_SESSION_DIR/display")
            export DISPLAY
            xprop -root _NET_NONEXISTENT >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    return 1
}

# A session bus of the display's own, as a desktop session has.
x_bus_up() {
    _x_session_dir
    dbus-daemon --session --nofork --nopidfile --print-address=3 \
        3>"$X_SESSION_DIR/bus" >"$X_SESSION_DIR/bus.log" 2>&1 &
    X_SESSION_PIDS+=($!)
    wait_for "the session bus" test -s "$X_SESSION_DIR/bus"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$X_SESSION_DIR/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# x_wm_up COMMAND...: starts the window manager and waits until it says
# it manages the screen; nothing should map before.
x_wm_up() {
    _x_session_dir
    "$@" >"$X_SESSION_DIR/wm.log" 2>&1 &
    X_SESSION_PIDS+=($!)
    poll wm_running || fail "the window manager ($1) did not start: $(x_log wm)"
}

# x_start_background COMMAND...: anything else that lives as long as the
# session (a compositor, a covering window); $! is its pid.
x_start_background() {
    _x_session_dir
    "$@" &
    X_SESSION_PIDS+=($!)
}

# --- the program under test -------------------------------------------------
PID=

start_program() {
    "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    PID=$!
}

# Reaped by this shell: a zombie still answers kill -0.
running() { [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; }
exited() { ! running; }

# wait_exit [SECONDS]: waits up to SECONDS (15) for the program to end,
# then puts its exit status in STATUS; "running" when it goes on. Not in a
# subshell ($(...)): only this shell can wait for its child.
# shellcheck disable=SC2034 # STATUS is the caller's
wait_exit() {
    STATUS=running
    POLL_SECONDS=${1:-15} poll exited || return 0
    STATUS=0
    wait "$PID" || STATUS=$?
    PID=
}

# Ends the program if it still runs (for an EXIT trap).
stop_program() {
    if running; then
        kill "$PID" 2>/dev/null || true
        wait "$PID" 2>/dev/null || true
    fi
    PID=
    return 0
}

# --- windows ----------------------------------------------------------------
# The first visible window of the program, with a name matching PATTERN
# when one is given ("" when there is none).
window_of() { # pid [name pattern]
    if [ $# -gt 1 ]; then
        xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1 || true
    else
        xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true
    fi
}

# "X Y WIDTH HEIGHT" of a window on the screen.
geometry() {
    # shellcheck disable=SC2034 # xdotool sets them all
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

hex() { printf '0x%x' "$1"; }

# Keys as a player types them: a little time between them and after.
key() {
    xdotool key --delay 60 "$@"
    sleep 0.3
}

# drag_window WINDOW X Y DX DY: presses the mouse at X,Y in the window,
# moves it by DX,DY in ten steps and lets go; prints how far the window
# moved, "dx,dy".
drag_window() {
    local window=$1 x=$2 y=$3 dx=$4 dy=$5 X0 Y0 X1 Y1 step
    read -r X0 Y0 _ _ <<<"$(geometry "$window")"
    xdotool mousemove --sync $((X0 + x)) $((Y0 + y))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --sync $((X0 + x + step * dx / 10)) $((Y0 + y + step * dy / 10))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
    read -r X1 Y1 _ _ <<<"$(geometry "$window")"
    echo "$((X1 - X0)),$((Y1 - Y0))"
}

# Set PILOTEDIT_E2E_FAILURE_SHOT to a .png path to see the screen when a
# test fails.
failure_shot() {
    if [ -n "${PILOTEDIT_E2E_FAILURE_SHOT:-}" ]; then
        import -window root "$PILOTEDIT_E2E_FAILURE_SHOT" 2>/dev/null || true
    fi
}
