#!/usr/bin/env bash
# The console companion pilotedit.com (and the window's program, which
# answers the same command line) under Wine, with standard output and
# error redirected to files: --show, --set and --restore on a save, the
# error report with status 1, the usage errors with status 2 and nothing
# written.
#
# Then what is Windows' own: "/?", device names, the read-only mark and
# files held by another program (through HOLD_FILE, tests/win32view).
#
# Then the cmd examples of the README's command line section, each line
# typed into Wine's cmd in a folder that holds the two programs, as a
# player would in the unzipped folder: "pilotedit" is pilotedit.com there.
#
#   run_console.sh PILOTEDIT.com PILOTEDIT.exe VERSION [DOCUMENT [HOLD_FILE.exe]]
set -uo pipefail
set -f

COM=$1
EXE=$2
VERSION=$3
DOCUMENT=${4:-}
HOLD=${5:-}
RUN=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-run.sh
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

# A save: a filler without "|", the marker at offset 100 and the six fields.
python3 - <<'PY'
data = bytearray(123 if ((i * 37 + 11) & 0xFF) == 0x7C else (i * 37 + 11) & 0xFF for i in range(600))
for distance, value in {0: 0x7C, 1: 5, 37: 3, 41: 1, 45: 210, 46: 4, 333: 1, 335: 0}.items():
    data[100 + distance] = value
open("pilot.iff", "wb").write(data)
open("notes.iff", "wb").write(b"no marker here" * 10)
PY

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run PROGRAM STATUS ARGUMENTS...: runs it, checks the status.
run() {
    local program=$1 status=$2
    shift 2
    "$RUN" "$program" "$@" </dev/null >out.txt 2>err.txt
    local got=$?
    [ "$got" = "$status" ] || { fail "$(basename "$program") $*: status $got, expected $status"; cat err.txt; }
    tr -d '\r' <out.txt >out && tr -d '\r' <err.txt >err
}
# has STREAM LINE: the stream holds the line.
has() {
    grep -qxF -- "$2" "$1" || { fail "$1 has no line '$2':"; cat "$1"; }
}
empty() {
    [ ! -s "$1" ] || { fail "$1 is not empty:"; cat "$1"; }
}

for program in "$COM" "$EXE"; do
    run "$program" 0 --version
    has out "pilotedit $VERSION"
    empty err
done

run "$COM" 0 --help
has out "       pilotedit --set NAME=VALUE [--set NAME=VALUE ...] FILE"

run "$COM" 0 --show pilot.iff
has out "mission: 05: Defend Cargo Carriers"
has out "kills: 1234"
has out "model: Male"
empty err

run "$COM" 0 --show --json pilot.iff
grep -qF '"rank": {"text": "Captain", "code": 3}' out || fail "--json: $(cat out)"

before=$(md5sum pilot.iff | cut -d' ' -f1)
run "$COM" 0 --set "rank=flight commander" --set kills=25000 --set model=Female pilot.iff
empty out
empty err
[ "$(md5sum pilot.BKP | cut -d' ' -f1)" = "$before" ] || fail "the backup is not the save before"
run "$EXE" 0 --show pilot.iff
has out "rank: Flight Commander"
has out "kills: 25000"
has out "model: Female"

run "$COM" 0 --restore pilot.iff
[ "$(md5sum pilot.iff | cut -d' ' -f1)" = "$before" ] || fail "--restore did not put the backup back"
run "$COM" 0 --show pilot.iff
has out "rank: Captain"

run "$COM" 1 --show notes.iff
has err "Error Number: 321"
has err "Module: ParseFile"
empty out

run "$COM" 1 --restore notes.iff
has err "Module: RestoreBackup"

backup=$(md5sum pilot.BKP | cut -d' ' -f1)
save=$(md5sum pilot.iff | cut -d' ' -f1)
while IFS='|' read -r arguments line; do
    # shellcheck disable=SC2086 # the arguments are words
    run "$COM" 2 $arguments
    has err "$line"
    empty out
done <<EOF2
--set kills=25001 pilot.iff|pilotedit: --set 'kills=25001': more than 25000 kills; 25000 is the most the game keeps
--set rank=admiral pilot.iff|pilotedit: --set 'rank=admiral': no such rank; give one of 2nd Lieutenant, 1st Lieutenant, Flight Lieutenant, Captain, Flight Captain, Lt. Commander, Commander, Flight Commander, SQDR. Commander (in any letter case)
--bogus|Try 'pilotedit --help'.
--show|pilotedit: --show needs a FILE
a.iff b.iff|pilotedit: only one FILE can be opened
EOF2
[ "$(md5sum pilot.BKP | cut -d' ' -f1)" = "$backup" ] || fail "a usage error wrote the backup"
[ "$(md5sum pilot.iff | cut -d' ' -f1)" = "$save" ] || fail "a usage error wrote the save"

for program in "$COM" "$EXE"; do
    run "$program" 0 /?
    has out "       pilotedit --set NAME=VALUE [--set NAME=VALUE ...] FILE"
    empty err
done

# Device names, with or without an extension, are refused as such and
# named as given, whatever the mode; nothing is written beside them.
touch CON.BKP
while IFS='|' read -r arguments name device; do
    # shellcheck disable=SC2086 # the arguments are words
    run "$COM" 1 $arguments
    has err "Error Number: 75"
    grep -qE "^Description: $device is the name of a device on Windows, not of a file: .*[\\]$name( \(|$)" err ||
        fail "$arguments: $(cat err)"
done <<EOF2
--show CON.iff|CON\.iff|CON
--set kills=3 nul.iff|nul\.iff|nul
--restore CON.iff|CON\.iff|CON
--show COM1|COM1|COM1
EOF2
[ "$(ls | grep -ci -e '^con\.' -e '^nul\.' -e '^com1')" = 1 ] || fail "files beside the devices: $(ls)"

# A save or backup that cannot be written now: the save is refused before
# its backup is replaced, the restore for its real cause (70), and each
# file is left as it was.
mkdir edge
# hold FILE [read]: another program holds the file until release.
holder=
hold() {
    "$RUN" "$HOLD" "$@" </dev/null >hold.out 2>/dev/null &
    holder=$!
    for _ in $(seq 100); do grep -q held hold.out 2>/dev/null && return 0; sleep 0.1; done
    fail "$HOLD $*: the file was not held"
}
release() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
    holder=
}
while IFS='|' read -r how arguments file; do
    cp pilot.iff edge/pilot.iff
    printf 'the earlier backup' >edge/pilot.BKP
    cp edge/pilot.iff edge/save.before
    cp edge/pilot.BKP edge/backup.before
    case $how in
    read-only) chmod 444 edge/pilot.iff ;;
    held-shared) [ -n "$HOLD" ] && hold "edge/$file" read ;;
    held) [ -n "$HOLD" ] && hold "edge/$file" ;;
    esac
    if [ -n "$HOLD" ] || [ "$how" = read-only ]; then
        # shellcheck disable=SC2086 # the arguments are words
        run "$COM" 1 $arguments edge/pilot.iff
        has err "Error Number: 70"
        grep -q "^Description: .*edge[\\]$file" err || fail "$how: the refusal does not name $file: $(cat err)"
        grep -q "is not a save" err && fail "$how: not the real cause: $(cat err)"
    fi
    release
    chmod 644 edge/pilot.iff
    cmp -s edge/pilot.iff edge/save.before || fail "$how $arguments: the save was written"
    cmp -s edge/pilot.BKP edge/backup.before || fail "$how $arguments: the backup was written"
done <<EOF2
read-only|--set kills=3|pilot.iff
held-shared|--set kills=3|pilot.iff
held|--restore|pilot.BKP
EOF2

if [ -n "$DOCUMENT" ]; then
    # The build tree's prefix, as wine-run.sh finds it from the program.
    folder=$(cd "$(dirname "$COM")" && pwd)
    while [ "$folder" != / ] && [ ! -f "$folder/CMakeCache.txt" ]; do folder=$(dirname "$folder"); done
    export PILOTEDIT_WINEPREFIX=${PILOTEDIT_WINEPREFIX:-$folder/wine-prefix}
    cp "$COM" "$EXE" .
    lines=0
    while IFS= read -r line; do
        lines=$((lines + 1))
        # Through a batch file: Wine would quote a line given as one
        # argument, and cmd reads no backslash escapes. A batch file writes
        # the loop's variable %f as %%f.
        printf '@%s\r\n' "${line//%f/%%f}" >example.bat
        "$RUN" cmd /c example.bat </dev/null >out.txt 2>err.txt
        status=$?
        # The loop meets notes.iff, which is no save: cmd goes on.
        if [ "$status" != 0 ] && [[ $line != for* ]]; then
            fail "cmd: $line: status $status"
            cat out.txt err.txt
        fi
    done < <(awk '/^```bat$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$DOCUMENT")
    [ "$lines" -ge 3 ] || fail "only $lines cmd examples in $DOCUMENT"
    "$RUN" "$COM" --show pilot.iff </dev/null | tr -d '\r' >out
    has out "difficulty: Hard"
    [ -f notes.iff ] && [ ! -f notes.BKP ] || fail "the cmd loop wrote a backup of notes.iff"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: pilotedit.com and pilotedit.exe answer the command line"
