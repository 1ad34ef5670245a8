#!/usr/bin/env bash
# The real program on a Wayland compositor that runs as a window of a
# private X server, so that xdotool's keys reach the compositor's window
# and the compositor passes them on to the client that has the focus:
#
#   weston  its X11 backend (its headless backend has no way to inject input)
#   mutter  --nested, as GNOME's compositor, without XWayland
#   kwin    KWin's X11 windowed backend, without XWayland
#
# The client gets no X display, so it can only be a Wayland client.
#
# Each case names a FILE that pilotedit refuses. The main window must map,
# then the one error box ("Error"); Return presses its OK; the program must
# end with status 1 and write nothing but the report to stderr. On weston,
# weston's own list of windows (weston-debug scene-graph) says which client
# made which window and when both have mapped; elsewhere the box is taken
# to be up a little after the report is written. Then STARTS more starts
# on a file that is no save: on every one, Return on the box must end the
# program with status 1 (the box must have the keyboard, not the window
# under it).
#
#   run_wayland_smoke.sh PILOTEDIT [weston|mutter|kwin] [STARTS]
#
# STARTS defaults to 5. Exits 77 (skipped) when the compositor, the X
# server or xdotool is missing.
set -euo pipefail

BIN=$(readlink -f "$1")
COMPOSITOR=${2:-weston}
STARTS=${3:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../support/x_session.sh"

case $COMPOSITOR in
weston) require_x_tools weston weston-debug ;;
mutter) require_x_tools dbus-daemon mutter ;;
kwin) require_x_tools dbus-daemon kwin_wayland ;;
*)
    echo "unknown compositor: $COMPOSITOR"
    exit 2
    ;;
esac

WORK=$(mktemp -d)
cleanup() {
    stop_program
    x_session_down
    rm -rf "$WORK"
}
trap cleanup EXIT

# Nothing from the caller's session may reach the compositor or the client.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$WORK/runtime HOME=$WORK/home
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
SOCKET=pilotedit-smoke

fail() {
    echo "FAIL ($COMPOSITOR): $*"
    if [ "$COMPOSITOR" = weston ]; then
        echo "--- weston's windows:"
        scene_graph || true
    fi
    echo "--- $COMPOSITOR's log (end):"
    tail -n 20 "$WORK/compositor.log" || true
    exit 1
}

scene_graph() {
    WAYLAND_DISPLAY=$SOCKET timeout 5 weston-debug scene-graph 2>/dev/null
}

# The screen and the compositor's output have one size, so its window
# covers the whole X screen.
x_server_up 1024x640x24
case $COMPOSITOR in
weston)
    x_start_background weston --no-config --backend=x11-backend.so --use-pixman \
        --width=1024 --height=640 --idle-time=0 --debug --socket="$SOCKET" \
        >"$WORK/compositor.log" 2>&1
    shell_ready() { scene_graph | grep -q "background for output"; }
    wait_for "weston's desktop shell" shell_ready
    ;;
mutter)
    x_bus_up
    MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x640 x_start_background \
        mutter --nested --wayland --no-x11 --wayland-display="$SOCKET" >"$WORK/compositor.log" 2>&1
    ;;
kwin)
    x_bus_up
    # The installed binary carries a file capability that a container
    # refuses; a plain copy runs (under the same name, which KWin's own
    # Qt platform plugin asks for).
    mkdir "$WORK/kwin"
    cp "$(command -v kwin_wayland)" "$WORK/kwin/kwin_wayland"
    x_start_background "$WORK/kwin/kwin_wayland" --x11-display "$DISPLAY" --socket "$SOCKET" \
        --width 1024 --height 640 >"$WORK/compositor.log" 2>&1
    ;;
esac
# The one window on this X screen.
compositor_window() { xwininfo -root -children | awk '$1 ~ /^0x/ { print $1; exit }'; }
wait_for "the compositor's window on the X screen" eval '[ -n "$(compositor_window)" ]'
COMPOSITOR_WINDOW=$(compositor_window)
wait_for "the compositor's socket" test -S "$XDG_RUNTIME_DIR/$SOCKET"
xdotool windowfocus --sync "$COMPOSITOR_WINDOW"
sleep 1

# Lines of weston's scene graph for the client's top-level windows.
toplevels() { scene_graph | grep -F "role xdg_toplevel, PID $PID," || true; }
# Both windows up: pilotedit's, and one box titled "Error". The app id is
# the desktop file's name, which docks use to find the icon.
both_mapped() {
    local windows
    windows=$(toplevels)
    [ "$(grep -c . <<<"$windows")" = 2 ] \
        && grep -qF "top-level window 'pilotedit' of io.github.pilotedit.pilotedit," <<<"$windows" \
        && grep -qF "top-level window 'Error' of io.github.pilotedit.pilotedit," <<<"$windows"
}
reported() { grep -q "^The application will now exit" "$WORK/stderr"; }

# box_up: the window and the error box are on screen, as far as the
# compositor tells.
box_up() {
    if [ "$COMPOSITOR" = weston ]; then
        poll both_mapped || return 1
    else
        poll reported || return 1
        sleep 1.5
    fi
    # The box has been given the keyboard, or not, by now.
    sleep 0.3
}

# start_on FILE [ENV...]: pilotedit as a Wayland client, with the
# environment given.
start_on() {
    local file=$1
    shift
    start_program env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" "$@" "$BIN" "$file"
}

# return_on_box: presses Return, and gives the program 5 s to end; its
# exit status in STATUS, "running" when it goes on (then it is ended).
return_on_box() {
    xdotool key Return
    wait_exit 5
    stop_program
}

# refuse CASE NUMBER DESCRIPTION FILE [ENV...]: runs pilotedit on FILE with
# the environment given and checks the report it must give.
refuse() {
    local name=$1 number=$2 description=$3 file=$4
    shift 4
    echo "case: $name"
    start_on "$file" "$@"
    if ! box_up; then
        if grep -qF 'platform plugin "wayland"' "$WORK/stderr"; then
            fail "$name: Qt has no Wayland plugin here (qt6-wayland): $(cat "$WORK/stderr")"
        fi
        fail "$name: the window and the error box did not both map on Wayland; stderr: $(cat "$WORK/stderr")"
    fi
    # The compositor gave the box the focus when it mapped; Return presses OK.
    return_on_box
    [ "$STATUS" != running ] || fail "$name: Return did not close the error box"
    [ "$STATUS" = 1 ] || fail "$name: exit status $STATUS, expected 1; stderr: $(cat "$WORK/stderr")"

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
# As a Wayland session starts it: Qt picks the platform itself.
refuse "Qt's own choice in a Wayland session" 53 "File not found: $WORK/missing.iff" \
    "$WORK/missing.iff" XDG_SESSION_TYPE=wayland

# The box belongs to the window: a child of its toplevel (xdg_toplevel's
# set_parent), which the compositor keeps above it. Only the client's own
# protocol log tells, so this run's stderr is that log. An object is
# "interface@id" there, or "interface#id" from libwayland 1.23 on.
echo "case: the error box is the window's child"
start_on "$WORK/missing.iff" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1
box_titled() { grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Error")' "$WORK/stderr"; }
if [ "$COMPOSITOR" = weston ]; then
    wait_for "the window and the error box" both_mapped
else
    wait_for "the error box" box_titled
    sleep 2
fi
return_on_box
toplevel_titled() { # title -> the xdg_toplevel's object id
    grep -o "xdg_toplevel[@#][0-9]*\.set_title(\"$1\")" "$WORK/stderr" | head -n1 | cut -d. -f1
}
MAIN_TOPLEVEL=$(toplevel_titled pilotedit)
BOX_TOPLEVEL=$(toplevel_titled Error)
[ -n "$MAIN_TOPLEVEL" ] && [ -n "$BOX_TOPLEVEL" ] || fail "no toplevels in the protocol log"
grep -qF -- "-> $BOX_TOPLEVEL.set_parent($MAIN_TOPLEVEL)" "$WORK/stderr" ||
    fail "the error box ($BOX_TOPLEVEL) is not a child of the window ($MAIN_TOPLEVEL)"

# A file that is no save, refused when the window reads it, on STARTS
# starts: Return must reach the box every time.
echo "case: the error box has the keyboard, $STARTS starts"
printf 'not a save\n' >"$WORK/junk.iff"
failed=0
for run in $(seq 1 "$STARTS"); do
    start_on "$WORK/junk.iff"
    box_up || fail "start $run: the window and the error box did not both map; stderr: $(cat "$WORK/stderr")"
    return_on_box
    if [ "$STATUS" != 1 ]; then
        echo "  start $run: after Return on the box: $STATUS"
        failed=$((failed + 1))
    fi
done
echo "$COMPOSITOR: Return on the box ended the program with status 1 on $((STARTS - failed)) of $STARTS starts"
[ "$failed" = 0 ] || fail "the error box did not have the keyboard on $failed of $STARTS starts"

echo "PASS ($COMPOSITOR): the window and the error box (its child) mapped, OK ended the program with status 1, and stderr held only the report"
