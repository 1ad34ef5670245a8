#!/usr/bin/env bash
# The real Linux program around its command line: no mode but the window's
# loads Qt; lost output is an error, a reader that left is not; a
# file-size limit is a report, not the end of the program.
#
#   run_program.sh PILOTEDIT
set -uo pipefail
PILOTEDIT=$1
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
python3 "$HERE/../support/write_save.py" pilot.iff
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Every mode and mistake of the command line, with the loader watched.
while IFS= read -r line; do
    read -ra words <<<"$line"
    cp pilot.iff save.iff
    LD_DEBUG=libs "$PILOTEDIT" "${words[@]}" >/dev/null 2>"$WORK/loaded"
    grep -q 'libQt6' "$WORK/loaded" && fail "$line loads Qt"
done <<'MODES'
--help
--version
--show save.iff
--show --json save.iff
--set kills=5 save.iff
--restore save.iff
--bogus
--show
-platform=xcb --show save.iff
MODES

# Qt's options reach Qt in either form: a platform that needs no desktop
# starts the window (ended here by the timeout), one that Qt lacks is named.
for form in "-platform offscreen" "-platform=offscreen" "--platform=offscreen"; do
    read -ra words <<<"$form"
    timeout 5 "$PILOTEDIT" "${words[@]}" pilot.iff >/dev/null 2>"$WORK/err"
    status=$?
    [ "$status" = 124 ] || fail "$form: status $status, $(cat "$WORK/err")"
done
for form in "-platform bogus" "-platform=bogus"; do
    read -ra words <<<"$form"
    timeout 10 "$PILOTEDIT" "${words[@]}" pilot.iff >/dev/null 2>"$WORK/err"
    status=$?
    [ "$status" = 1 ] && grep -q 'platform plugin "bogus"' "$WORK/err" ||
        fail "$form: status $status, $(cat "$WORK/err")"
done

# Output that cannot be written: one line, status 1.
"$PILOTEDIT" --show pilot.iff >/dev/full 2>"$WORK/err"
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$WORK/err")" = 1 ] && grep -q '^pilotedit: standard output: ' "$WORK/err" ||
    fail "--show to a full disk: status $status, $(cat "$WORK/err")"
# A reader that has gone: nothing said, whether SIGPIPE ends the program
# or is ignored and the write fails.
for pipe in default ignored; do
    (
        [ "$pipe" = ignored ] && trap '' PIPE
        { sleep 0.3; "$PILOTEDIT" --help 2>"$WORK/err"; } | true
    )
    [ -s "$WORK/err" ] && fail "a closed pipe, SIGPIPE $pipe: $(cat "$WORK/err")"
done

# A file-size limit: the save fails with the report, the file as it was.
cp pilot.iff limited.iff
# The report goes through a pipe: the limit holds for files only.
sh -c 'ulimit -f 0 && exec "$@"' sh "$PILOTEDIT" --set kills=5 limited.iff 2>&1 | cat >"$WORK/err"
status=${PIPESTATUS[0]}
[ "$status" = 1 ] && grep -q '^Error Number: ' "$WORK/err" ||
    fail "--set past a file-size limit: status $status, $(cat "$WORK/err")"
cmp -s pilot.iff limited.iff || fail "--set past a file-size limit changed the save"

[ "$failures" = 0 ] || exit 1
echo "PASS: the program's command line"
