#!/usr/bin/env bash
# End-to-end run of the real program on a private X server: opens a save
# through the real file dialog by keyboard, changes the rank with the arrow
# key, types a kills count, saves, and checks the bytes on disk and the
# backup; then OK must end the program with status 0.
#
#   run_e2e.sh PILOTEDIT [SCREENSHOT.png]
#
# With a second argument it also saves a picture of the window with the
# save open. Exits 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail

BIN=$(readlink -f "$1")
SHOT=${2:+$(readlink -f "$2")}

for tool in xvfb-run xdotool xauth; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if [ -n "$SHOT" ] && ! command -v import >/dev/null; then
    echo "FAIL: a screenshot needs ImageMagick's import"
    exit 1
fi

if [ -z "${PILOTEDIT_E2E_INNER:-}" ]; then
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PILOTEDIT_E2E_INNER=1 \
        xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

WORK=$(mktemp -d)
PID=
cleanup() {
    if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
        kill "$PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# Set PILOTEDIT_E2E_FAILURE_SHOT to a .png path to see the screen on a failure.
fail() {
    echo "FAIL: $*"
    if [ -n "${PILOTEDIT_E2E_FAILURE_SHOT:-}" ]; then
        import -window root "$PILOTEDIT_E2E_FAILURE_SHOT" || true
    fi
    exit 1
}

. "$(dirname "$0")/save_fixture.sh"
SAVE="$WORK/PILOT.IFF"
make_save "$SAVE"
cp "$SAVE" "$WORK/original"

. "$(dirname "$0")/wait_for.sh"
window_of() { # name pattern
    xdotool search --all --onlyvisible --pid "$PID" --name "$1" 2>/dev/null | head -n1
}
main_shown() { [ -n "$(xdotool search --onlyvisible --pid "$PID" 2>/dev/null | head -n1)" ]; }
dialog_shown() { [ -n "$(window_of '^Open$')" ]; }

cd "$WORK"
"$BIN" >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!

wait_for "the window" main_shown
MAIN=$(xdotool search --onlyvisible --pid "$PID" | head -n1)
sleep 0.5
xdotool windowfocus --sync "$MAIN"
sleep 0.3

# "Open File" has the focus when the window opens.
key space
wait_for "the open dialog" dialog_shown
DIALOG=$(window_of '^Open$')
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
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$SHOT"
fi

edit_by_keyboard
wait_for "the backup" test -f "$WORK/PILOT.BKP"
sleep 0.5
problems=$(saved_edit_problems "$WORK/original" "$SAVE" "$WORK/PILOT.BKP")
[ -z "$problems" ] || fail "$problems"

# "OK" follows "Save File" and ends the program at once.
key Tab
key space
for _ in $(seq 1 50); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$PID" 2>/dev/null && fail "OK did not end the program"
set +e
wait "$PID"
STATUS=$?
set -e
PID=
[ "$STATUS" = 0 ] || fail "exit status $STATUS; stderr: $(cat "$WORK/stderr")"
if grep -v "XDG_RUNTIME_DIR" "$WORK/stderr" >"$WORK/messages"; then
    echo "The program wrote:"
    cat "$WORK/messages"
fi

echo "PASS: opened, edited, saved with a backup, and closed with status 0"
