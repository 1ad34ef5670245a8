# Sourced by run_gui.sh: a private X server with openbox and a Wine prefix
# of the test's own, copied from one made once per build tree.
#
#   wine_desktop_up BUILD_DIR   # exports DISPLAY and Wine's variables
#   set_dpi 144                 # the dpi the next program sees
#   start_program ARGS...       # $PID, its output in $WORK/stdout, stderr
#   ...
#   (the EXIT trap ends everything and removes $WORK)
#
# Needs WORK (a scratch folder) and fail() from the caller. Exits 77 when a
# tool is missing.

for tool in wine wineserver Xvfb openbox xdotool xprop flock; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/wine-prefix.sh
. "$REPO/scripts/wine-prefix.sh"

DESKTOP_PIDS=()
PID=

wine_desktop_down() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    local p
    for p in "${DESKTOP_PIDS[@]}"; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$WORK"
}

# x_serving PID: the Xvfb of that pid has said its display number and
# answers there (DISPLAY is exported then).
x_serving() {
    local _
    for _ in $(seq 1 100); do
        kill -0 "$1" 2>/dev/null || return 1
        if [ -s "$WORK/display" ]; then
            export DISPLAY=:$(head -n1 "$WORK/display")
            xprop -root _NET_NONEXISTENT >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    return 1
}

wine_desktop_up() {
    local build=$1
    # Two servers starting at once may pick the same display number, and
    # one of them then gives up: start again.
    local attempt xvfb
    for attempt in 1 2 3 4 5; do
        exec 3>"$WORK/display"
        # -noreset: between the probe below and openbox, no client is connected.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
        xvfb=$!
        exec 3>&-
        x_serving "$xvfb" && break
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        [ "$attempt" = 5 ] && fail "the X server did not start"
    done
    DESKTOP_PIDS+=("$xvfb")
    # Focus follows activation and a message box closes at once only with a
    # window manager.
    HOME=$WORK openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for "openbox" wm_up

    # The base prefix is only ever copied: its server must not linger.
    local base=$build/wine-gui-prefix
    PILOTEDIT_WINESERVER_LINGER=0 wine_prefix_up "$base" || fail "no Wine prefix (see $base.log)"
    (
        flock 9 || exit 1
        wineserver -w
        cp -a "$base" "$WORK/prefix"
    ) 9>"$base.lock" || fail "could not copy the Wine prefix"
    wine_prefix_env "$WORK/prefix"
    wine_prefix_dialog_font || fail "no dialog font in the Wine prefix"
    wineserver -p
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1 || fail "could not set the dpi to $1"
}

start_program() {
    wine "$@" </dev/null >"$WORK/stdout" 2>"$WORK/stderr" &
    PID=$!
}

running() { [ -n "$PID" ] && [ -n "$(ps -o stat= -p "$PID" 2>/dev/null | grep -v Z)" ]; }
exited() { ! running; }

# The program's exit status once it has ended.
exit_status() {
    wait_for "the program to end" exited
    local status=0
    wait "$PID" || status=$?
    PID=
    echo "$status"
}

# The visible window of the program named exactly so ("" when none).
window_named() {
    xdotool search --all --onlyvisible --pid "$PID" --name "^$1\$" 2>/dev/null | head -n1
}
shown() { [ -n "$(window_named "$1")" ]; }

# "X Y WIDTH HEIGHT" of a window on the screen.
geometry() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

key() {
    xdotool key --delay 60 "$@"
    sleep 0.3
}
