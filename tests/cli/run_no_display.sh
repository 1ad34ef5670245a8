#!/usr/bin/env bash
# The real program where there is no desktop: the window says so in one
# line and exits 1 (no abort, no core dump), whether no display is named
# or the one named cannot be opened; the command line modes work.
#
#   run_no_display.sh PILOTEDIT
set -uo pipefail
PILOTEDIT=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
check() { # STATUS EXPECTED-STATUS STDERR-FILE WHAT
    local lines
    lines=$(wc -l <"$3")
    if [ "$1" != "$2" ] || [ "$lines" != 1 ] || ! grep -q 'pilotedit: the window needs a desktop' "$3" \
        || ! grep -q -- '--show, --set and --restore work without one' "$3"; then
        echo "FAIL: $4: status $1, standard error:"
        cat "$3"
        failures=$((failures + 1))
    fi
}
# An X display that nobody serves: a number far above any in use.
for case in "no display|env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" \
            "no display, no file|env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM" \
            "xcb asked for, no display|env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb" \
            "a display that cannot be opened|env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4099"; do
    what=${case%%|*}
    run=${case#*|}
    file="$WORK/pilot.iff"
    [ "$what" = "no display, no file" ] && file=
    # shellcheck disable=SC2086 # the command is words
    $run "$PILOTEDIT" $file </dev/null >"$WORK/out" 2>"$WORK/err"
    check $? 1 "$WORK/err" "$what"
done
# The modes themselves need nothing of the kind.
printf 'no save' >"$WORK/notes.iff"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$PILOTEDIT" --show "$WORK/notes.iff" 2>"$WORK/err"
status=$?
if [ "$status" != 1 ] || ! grep -q '^Error Number: 321$' "$WORK/err"; then
    echo "FAIL: --show with no display: status $status"
    cat "$WORK/err"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "PASS: no desktop, one line and status 1"
