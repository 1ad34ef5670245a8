#!/usr/bin/env bash
# Smoke test of the real program on Wayland: weston runs on its X11
# backend inside a private Xvfb, so that xdotool's keys reach weston's
# window and weston passes them on to the client that has the focus.
# (Weston's headless backend has no way to inject input.)
#
# Each case names a FILE that pilotedit refuses. The main window must map
# as a Wayland window of pilotedit, then the one error box ("Error"); Return
# presses its OK; the program must end with status 1 and write nothing but
# the report to stderr. Weston's own list of windows (weston-debug
# scene-graph) says which client made which window, so a program that fell
# back to X11 is caught: it would never appear there.
#
#   run_wayland_smoke.sh PILOTEDIT
#
# Exits 77 (skipped) when weston, Xvfb or xdotool is missing.
set -euo pipefail

BIN=$(readlink -f "$1")

for tool in Xvfb weston weston-debug xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

WORK=$(mktemp -d)
XVFB_PID=
WESTON_PID=
CLIENT_PID=
cleanup() {
    local pid
    for pid in "$CLIENT_PID" "$WESTON_PID" "$XVFB_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET=pilotedit-smoke
# Nothing from the caller's session may reach the compositor or the client.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS

fail() {
    echo "FAIL: $*"
    echo "--- weston's windows:"
    scene_graph || true
    echo "--- weston's log (end):"
    tail -n 20 "$WORK/weston.log" || true
    exit 1
}

scene_graph() {
    WAYLAND_DISPLAY=$SOCKET timeout 5 weston-debug scene-graph 2>/dev/null
}

. "$(dirname "$0")/wait_for.sh"

# The screen and weston's output have one size, so weston's window covers
# the whole X screen.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
wait_for "Xvfb" test -s "$WORK/display"
DISPLAY=:$(cat "$WORK/display")
export DISPLAY

weston --no-config --backend=x11-backend.so --use-pixman --width=1024 --height=640 \
    --idle-time=0 --debug --socket="$SOCKET" >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
shell_ready() { scene_graph | grep -q "background for output"; }
wait_for "weston's desktop shell" shell_ready
WESTON_WINDOW=$(xdotool search --class weston | head -n1)
[ -n "$WESTON_WINDOW" ] || fail "weston's window is not on the X screen"
xdotool windowfocus --sync "$WESTON_WINDOW"

# Lines of weston's scene graph for the client's top-level windows.
toplevels() { scene_graph | grep -F "role xdg_toplevel, PID $CLIENT_PID," || true; }
# Both windows up: pilotedit's, and one box titled "Error". The app id is
# the desktop file's name, which docks use to find the icon.
both_mapped() {
    local windows
    windows=$(toplevels)
    [ "$(grep -c . <<<"$windows")" = 2 ] \
        && grep -qF "top-level window 'pilotedit' of io.github.pilotedit.pilotedit," <<<"$windows" \
        && grep -qF "top-level window 'Error' of io.github.pilotedit.pilotedit," <<<"$windows"
}

# refuse CASE NUMBER DESCRIPTION FILE [ENV...]: runs pilotedit on FILE with
# the environment given and checks the report it must give.
refuse() {
    local name=$1 number=$2 description=$3 file=$4
    shift 4
    echo "case: $name"
    env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" "$@" "$BIN" "$file" \
        >"$WORK/stdout" 2>"$WORK/stderr" &
    CLIENT_PID=$!

    local mapped=1
    for _ in $(seq 1 150); do
        both_mapped && { mapped=0; break; }
        kill -0 "$CLIENT_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$mapped" != 0 ]; then
        if grep -qF 'platform plugin "wayland"' "$WORK/stderr"; then
            fail "$name: Qt has no Wayland plugin here (qt6-wayland): $(cat "$WORK/stderr")"
        fi
        fail "$name: the window and the error box did not both map on Wayland; stderr: $(cat "$WORK/stderr")"
    fi

    # Weston gave the box the focus when it mapped; Return presses OK.
    xdotool key Return
    for _ in $(seq 1 50); do
        kill -0 "$CLIENT_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$CLIENT_PID" 2>/dev/null && fail "$name: Return did not close the error box"
    local status=0
    wait "$CLIENT_PID" || status=$?
    CLIENT_PID=
    [ "$status" = 1 ] || fail "$name: exit status $status, expected 1; stderr: $(cat "$WORK/stderr")"

    printf '%s\n' "An Error Has Occured" "" "Error Number: $number" \
        "Description: $description" "Module: CommandLine" "" \
        "The application will now exit." >"$WORK/expected"
    if ! cmp -s "$WORK/expected" "$WORK/stderr"; then
        diff -u "$WORK/expected" "$WORK/stderr" || true
        fail "$name: stderr holds more or other than the report"
    fi
    [ -s "$WORK/stdout" ] && fail "$name: wrote to stdout: $(cat "$WORK/stdout")"
    return 0
}

# With the Wayland plugin asked for and no X display to fall back to.
refuse "missing file" 53 "File not found: $WORK/missing.iff" "$WORK/missing.iff" \
    QT_QPA_PLATFORM=wayland
refuse "a folder" 75 "Path/File access error: $WORK is a folder" "$WORK" \
    QT_QPA_PLATFORM=wayland
# As a Wayland session starts it: X11 is there too (XWayland), and Qt picks
# the platform itself.
refuse "Qt's own choice in a Wayland session" 53 "File not found: $WORK/missing.iff" \
    "$WORK/missing.iff" DISPLAY="$DISPLAY" XDG_SESSION_TYPE=wayland

# The box belongs to the window: a child of its toplevel (xdg_toplevel's
# set_parent), which the compositor keeps above it. Only the client's own
# protocol log tells, so this run's stderr is that log.
echo "case: the error box is the window's child"
env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
    "$BIN" "$WORK/missing.iff" >"$WORK/stdout" 2>"$WORK/protocol" &
CLIENT_PID=$!
wait_for "the window and the error box" both_mapped
xdotool key Return
wait "$CLIENT_PID" || true
CLIENT_PID=
toplevel_titled() { # title -> the xdg_toplevel's object id
    grep -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$WORK/protocol" | head -n1 | cut -d. -f1
}
MAIN_TOPLEVEL=$(toplevel_titled pilotedit)
BOX_TOPLEVEL=$(toplevel_titled Error)
[ -n "$MAIN_TOPLEVEL" ] && [ -n "$BOX_TOPLEVEL" ] || fail "no toplevels in the protocol log"
grep -qF -- "-> $BOX_TOPLEVEL.set_parent($MAIN_TOPLEVEL)" "$WORK/protocol" ||
    fail "the error box ($BOX_TOPLEVEL) is not a child of the window ($MAIN_TOPLEVEL)"

echo "PASS: on Wayland the window and the error box (its child) mapped, OK ended the program with status 1, and stderr held only the report"
