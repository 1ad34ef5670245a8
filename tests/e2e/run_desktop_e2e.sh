#!/usr/bin/env bash
# The real program under a real X11 window manager on a private X server:
#   - the window can be reached with Alt+Tab after another window covers it;
#   - the open dialog and the error box are transient for the window, centred
#     on it and active, and the focus comes back when the dialog is dismissed
#     with Escape;
#   - the first list popup opens under its box, and the first drag by the
#     black background moves the window by exactly the mouse's distance;
#   - closing the window through the window manager ends the program with
#     status 0, and the error box's OK ends it with status 1;
#   - Save File refuses a save the game rewrote after the window opened it:
#     the error box, and the game's version stays on disk.
#
#   run_desktop_e2e.sh PILOTEDIT [WM]
#
# WM is openbox (the default), kwin_x11, xfwm4 or mutter. Exits 77 (skipped)
# when a tool or the window manager is missing. PILOTEDIT_E2E_VERBOSE=1 also
# prints what the window manager decided.
set -euo pipefail

BIN=$(readlink -f "$1")
WM=${2:-openbox}
VERBOSE=${PILOTEDIT_E2E_VERBOSE:-}

case "$WM" in
openbox) WM_CMD=(openbox --replace) DESKTOP=openbox ;;
kwin_x11) WM_CMD=(kwin_x11 --replace) DESKTOP=KDE ;;
xfwm4) WM_CMD=(xfwm4 --replace) DESKTOP=XFCE ;;
mutter) WM_CMD=(mutter --x11 --replace) DESKTOP=GNOME ;;
*)
    echo "unknown window manager: $WM"
    exit 2
    ;;
esac

HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../support/x_session.sh"
require_x_tools xmessage wmctrl dbus-daemon "${WM_CMD[0]}"

WORK=$(mktemp -d)
COVER_PID=
cleanup() {
    stop_program
    [ -z "$COVER_PID" ] || kill "$COVER_PID" 2>/dev/null || true
    x_session_down
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($WM): $*"
    failure_shot
    exit 1
}
note() { [ -z "$VERBOSE" ] || echo "  $WM: $*"; }

# A private display with its own session bus, as a desktop session has.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
x_server_up 1280x1024x24
x_bus_up
export XDG_CURRENT_DESKTOP=$DESKTOP
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export HOME=$WORK/home
mkdir "$HOME"
x_wm_up "${WM_CMD[@]}"
sleep 1

# --- helpers over xprop / xdotool ------------------------------------------
prop() { xprop -id "$1" "$2" 2>/dev/null || true; }
active_window() { xdotool getactivewindow 2>/dev/null || echo 0; }
focus_window() { xdotool getwindowfocus 2>/dev/null || echo 0; }
visible_windows() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null || true; }
window_named() { window_of "$PID" "$1"; }
main_window() { xdotool search --onlyvisible --pid "$PID" --classname '^pilotedit$' 2>/dev/null | head -n1; }
is_active() { [ "$(active_window)" = "$1" ]; }
has_focus() { # window: the keyboard focus is on it (or inside its frame)
    local f
    f=$(focus_window)
    [ "$f" = "$1" ]
}
transient_for() { prop "$1" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' | head -n1; }

# Does the window manager stack the child above the parent?
stacked_above() { # child parent
    local list
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tr '\n' ' ')
    local child parent i=0 c=-1 p=-1
    child=$(hex "$1")
    parent=$(hex "$2")
    for w in $list; do
        [ "$w" = "$child" ] && c=$i
        [ "$w" = "$parent" ] && p=$i
        i=$((i + 1))
    done
    [ "$c" -gt "$p" ] && [ "$p" -ge 0 ]
}

# Is the child centred on the parent, to within a few pixels of frame?
centred_on() { # child parent
    local cx cy cw ch px py pw ph
    read -r cx cy cw ch <<<"$(geometry "$1")"
    read -r px py pw ph <<<"$(geometry "$2")"
    local dx=$(((cx + cw / 2) - (px + pw / 2)))
    local dy=$(((cy + ch / 2) - (py + ph / 2)))
    note "centre offset of $(hex "$1") on $(hex "$2"): $dx,$dy"
    [ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 40 ]
}

start_pilotedit() { start_program "$BIN" "$@"; }


# --- 1: the error box belongs to the window ---------------------------------
start_pilotedit "$WORK/missing.iff"
named_shown() { [ -n "$(window_named "$1")" ]; }
named_gone() { [ -z "$(window_named "$1")" ]; }
main_shown() { [ -n "$(main_window)" ]; }
wait_for "the error box" named_shown '^Error$'
BOX=$(window_named '^Error$')
MAIN=$(main_window)
[ -n "$MAIN" ] || fail "the main window is not shown under the error box"
wait_for "the error box to be active" is_active "$BOX"
[ "$(transient_for "$BOX")" = "$(hex "$MAIN")" ] ||
    fail "the error box is transient for $(transient_for "$BOX"), not the window $(hex "$MAIN")"
centred_on "$BOX" "$MAIN" || fail "the error box is not centred on the window"
stacked_above "$BOX" "$MAIN" || fail "the error box is not above the window"
xdotool key Return
wait_for "the program to end after the error box" exited
wait_exit
[ "$STATUS" = 1 ] || fail "exit status $STATUS after the error box, expected 1"
grep -q 'Module: CommandLine' "$WORK/stderr" || fail "no report on stderr: $(cat "$WORK/stderr")"

# --- 2: the window's states, the first drag ---------------------------------
# Qt 6.4 sometimes keeps a stale window position after the window manager
# has put the window in its frame, so the first popup and the first drag
# are tried on several fresh starts (PILOTEDIT_E2E_DRAG_STARTS, default 3).
first_drag() {
    local W0 H0 moved
    read -r _ _ W0 H0 <<<"$(geometry "$MAIN")"
    [ "${W0}x${H0}" = "333x301" ] || fail "window size ${W0}x${H0}"
    # The black background left of the captions, then a drag of (+97, +61).
    moved=$(drag_window "$MAIN" 6 150 97 61)
    note "first drag moved the window by $moved"
    [ "$moved" = 97,61 ] || fail "the first drag moved the window by $moved, not by 97,61"
}

# The same stale position put a list's popup far from its box.
popup_window() {
    local w
    for w in $(visible_windows); do
        [ "$w" != "$MAIN" ] && echo "$w"
    done | head -n1
}
popup_shown() { [ -n "$(popup_window)" ]; }
popup_gone() { [ -z "$(popup_window)" ]; }
first_popup() {
    local X0 Y0 X Y
    read -r X0 Y0 _ _ <<<"$(geometry "$MAIN")"
    # From "Open File" to the mission list, and open it.
    xdotool key Tab Tab Tab alt+Down
    wait_for "the mission list's popup" popup_shown
    read -r X Y _ _ <<<"$(geometry "$(popup_window)")"
    note "popup at $((X - X0)),$((Y - Y0)) in the window"
    # Under the box, which starts 93 pixels in and ends 132 down.
    [ "$((X - X0))" = 93 ] && [ "$((Y - Y0))" -ge 125 ] && [ "$((Y - Y0))" -le 135 ] ||
        fail "the mission list opened at $((X - X0)),$((Y - Y0)) in the window, not under its box"
    xdotool key Escape
    wait_for "the popup to close" popup_gone
}

for run in $(seq 1 "${PILOTEDIT_E2E_DRAG_STARTS:-3}"); do
    start_pilotedit
    wait_for "the window" main_shown
    MAIN=$(main_window)
    wait_for "the window to be active" is_active "$MAIN"
    first_popup
    first_drag
    [ "$run" = "${PILOTEDIT_E2E_DRAG_STARTS:-3}" ] && break
    wmctrl -i -c "$(hex "$MAIN")"
    wait_for "the program to end" exited
    wait_exit
    [ "$STATUS" = 0 ] || fail "exit status $STATUS after closing"
done
# Back to "Open File" for the dialog below.
xdotool key shift+Tab shift+Tab shift+Tab
note "type: $(prop "$MAIN" _NET_WM_WINDOW_TYPE)"
note "state: $(prop "$MAIN" _NET_WM_STATE)"

# --- 3: the open dialog, Escape, and the focus coming back ------------------
xdotool windowactivate --sync "$MAIN" 2>/dev/null || true
wait_for "the window to be active" is_active "$MAIN"
# "Open File" has the focus when the window opens.
xdotool key space
wait_for "the open dialog" named_shown '^Open$'
DIALOG=$(window_named '^Open$')
wait_for "the dialog to be active" is_active "$DIALOG"
[ "$(transient_for "$DIALOG")" = "$(hex "$MAIN")" ] ||
    fail "the open dialog is transient for $(transient_for "$DIALOG"), not the window"
# The desktop's own dialog (GTK's, where its platform theme is installed)
# is placed by the window manager like every dialog of that desktop.
if prop "$DIALOG" WM_WINDOW_ROLE | grep -q GtkFileChooserDialog; then
    note "the open dialog is GTK's"
else
    centred_on "$DIALOG" "$MAIN" || fail "the open dialog is not centred on the window"
fi
stacked_above "$DIALOG" "$MAIN" || fail "the open dialog is not above the window"
sleep 0.3
xdotool key Escape
wait_for "the dialog to close" named_gone '^Open$'
wait_for "the window to be active again" is_active "$MAIN"
wait_for "the focus to come back to the window" has_focus "$MAIN"
# Typing goes to the window: space presses "Open File" again.
xdotool key space
wait_for "the open dialog to open again" named_shown '^Open$'
sleep 0.3
xdotool key Escape
wait_for "the dialog to close" named_gone '^Open$'
wait_for "the window to be active again" is_active "$MAIN"

# --- 4: covered, then reached with Alt+Tab ----------------------------------
read -r X Y W H <<<"$(geometry "$MAIN")"
xmessage -geometry "600x500+$((X - 100))+$((Y - 80))" -name cover "covering window" 2>/dev/null &
COVER_PID=$!
cover_shown() { [ -n "$(xdotool search --onlyvisible --classname '^cover$' 2>/dev/null | head -n1)" ]; }
wait_for "the covering window" cover_shown
COVER=$(xdotool search --onlyvisible --classname '^cover$' | head -n1)
xdotool windowactivate --sync "$COVER" 2>/dev/null || true
wait_for "the covering window to be active" is_active "$COVER"
sleep 0.5
case "$WM" in
mutter)
    xdotool keydown alt
    sleep 0.3
    xdotool key Tab
    sleep 0.5
    xdotool keyup alt
    ;;
*) xdotool key alt+Tab ;;
esac
wait_for "Alt+Tab to reach the window" is_active "$MAIN"
note "Alt+Tab reached the window"
kill "$COVER_PID" 2>/dev/null || true

# --- 5: closing through the window manager ----------------------------------
wmctrl -i -c "$(hex "$MAIN")"
wait_for "the program to end after the window manager closed it" exited
wait_exit
[ "$STATUS" = 0 ] || fail "exit status $STATUS after the window manager closed the window"
if [ -s "$WORK/stderr" ]; then
    echo "The program wrote on stderr:"
    cat "$WORK/stderr"
    fail "unexpected output on stderr"
fi

# --- 6: the game saves while the window is open -----------------------------
. "$HERE/save_fixture.sh"
SAVE=$WORK/pilot.iff
make_save "$SAVE"
start_pilotedit "$SAVE"
wait_for "the window" main_shown
MAIN=$(main_window)
wait_for "the window to be active" is_active "$MAIN"
# The window reads the save once its first frame is on screen.
sleep 1
# The game writes a newer, longer save: another rank, more bytes after.
put_byte "$SAVE" 137 6
head -c 80 /dev/zero | tr '\0' 'B' >>"$SAVE"
cp "$SAVE" "$WORK/newer"
# "Save File" follows "Open File", which has the focus.
key Tab
key space
wait_for "the error box after Save File" named_shown '^Error$'
BOX=$(window_named '^Error$')
wait_for "the error box to be active" is_active "$BOX"
[ "$(transient_for "$BOX")" = "$(hex "$MAIN")" ] || fail "the error box after Save File is not the window's"
cmp -s "$SAVE" "$WORK/newer" || fail "Save File wrote over the game's newer save"
[ ! -e "$WORK/pilot.BKP" ] || fail "the refused save wrote a backup"
grep -q 'Error Number: 513' "$WORK/stderr" || fail "no refusal on stderr: $(cat "$WORK/stderr")"
xdotool key Return
wait_for "the program to end after the refusal" exited
wait_exit
[ "$STATUS" = 1 ] || fail "exit status $STATUS after the refusal's box, expected 1"
cmp -s "$SAVE" "$WORK/newer" || fail "the game's newer save changed after the box"

echo "PASS ($WM): error box and dialog transient and centred, focus back after Escape," \
    "exact first drag, Alt+Tab, closed with status 0, a save changed on disk refused"
