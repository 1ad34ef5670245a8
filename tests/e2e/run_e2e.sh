#!/usr/bin/env bash
# End-to-end run of the real program on a private X server: opens a save
# through the real file dialog by keyboard, changes the rank with the arrow
# key, types a kills count, saves, and checks the bytes on disk and the
# backup; then OK must end the program with status 0.
#
#   run_e2e.sh PILOTEDIT [SCREENSHOT.png]
#
# With a second argument it also saves a picture of the window with the
# save open. Exits 77 (skipped) when the X server or xdotool is missing.
set -euo pipefail

BIN=$(readlink -f "$1")
SHOT=${2:+$(readlink -f "$2")}

HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../support/x_session.sh"
require_x_tools
if [ -n "$SHOT" ] && ! command -v import >/dev/null; then
    echo "FAIL: a screenshot needs ImageMagick's import"
    exit 1
fi

WORK=$(mktemp -d)
cleanup() {
    stop_program
    x_session_down
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failure_shot
    exit 1
}

unset QT_QPA_PLATFORM WAYLAND_DISPLAY
x_server_up 1024x768x24

. "$HERE/save_fixture.sh"
SAVE="$WORK/PILOT.IFF"
make_save "$SAVE"
cp "$SAVE" "$WORK/original"

main_shown() { [ -n "$(window_of "$PID")" ]; }
dialog_shown() { [ -n "$(window_of "$PID" '^Open$')" ]; }

cd "$WORK"
start_program "$BIN"

wait_for "the window" main_shown
MAIN=$(window_of "$PID")
sleep 0.5
xdotool windowfocus --sync "$MAIN"
sleep 0.3

# "Open File" has the focus when the window opens.
key space
wait_for "the open dialog" dialog_shown
DIALOG=$(window_of "$PID" '^Open$')
xdotool windowfocus --sync "$DIALOG"
sleep 0.5
xdotool type --delay 30 "$SAVE"
sleep 0.3
# The file name box may first close its completion list.
for _ in 1 2 3; do
    key Return
    dialog_shown || break
done
dialog_shown && fail "the open dialog did not take the file"

xdotool windowfocus --sync "$MAIN"
sleep 0.5
if [ -n "$SHOT" ]; then
    import -window root "$WORK/root.png"
    read -r X Y W H <<<"$(geometry "$MAIN")"
    import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$SHOT"
fi

edit_by_keyboard
wait_for "the backup" test -f "$WORK/PILOT.BKP"
sleep 0.5
problems=$(saved_edit_problems "$WORK/original" "$SAVE" "$WORK/PILOT.BKP")
[ -z "$problems" ] || fail "$problems"

# "OK" follows "Save File" and ends the program at once.
key Tab
key space
wait_exit 5
[ "$STATUS" != running ] || fail "OK did not end the program"
[ "$STATUS" = 0 ] || fail "exit status $STATUS; stderr: $(cat "$WORK/stderr")"
if grep -v "XDG_RUNTIME_DIR" "$WORK/stderr" >"$WORK/messages"; then
    echo "The program wrote:"
    cat "$WORK/messages"
fi

echo "PASS: opened, edited, saved with a backup, and closed with status 0"
