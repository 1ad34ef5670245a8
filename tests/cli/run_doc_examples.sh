#!/usr/bin/env bash
# Runs every bash example of README.md (its command line section holds
# them all) as written, in order, in a folder of fixture saves with the
# built pilotedit first on the PATH and no display, and checks what they
# print and leave.
#
#   run_doc_examples.sh PILOTEDIT DOCUMENT
set -uo pipefail

PILOTEDIT=$1
DOCUMENT=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin" "$WORK/saves/saves"
ln -s "$PILOTEDIT" "$WORK/bin/pilotedit"
cd "$WORK/saves" || exit 1

python3 - <<'PY'
def save(rank, kills, mission=5):
    data = bytearray(123 if ((i * 37 + 11) & 0xFF) == 0x7C else (i * 37 + 11) & 0xFF for i in range(600))
    for distance, value in {0: 0x7C, 1: mission, 37: rank, 41: 1, 45: kills & 0xFF,
                            46: kills >> 8, 333: 1, 335: 0}.items():
        data[100 + distance] = value
    return data
open("pilot.iff", "wb").write(save(3, 1234))
open("copy.iff", "wb").write(save(0, 5, mission=1))
open("saves/first.iff", "wb").write(save(1, 10))
open("saves/second.iff", "wb").write(save(2, 20))
open("saves/notes.iff", "wb").write(b"not a save")
PY

# The bash blocks, one file each.
awk -v out="$WORK/example" '
    /^```bash$/ { n++; file = out n ".sh"; inside = 1; next }
    /^```$/ { inside = 0; next }
    inside { print > file }
' "$DOCUMENT"
count=$(ls "$WORK"/example*.sh 2>/dev/null | wc -l)
[ "$count" -ge 4 ] || { echo "FAIL: only $count bash examples found in $DOCUMENT"; exit 1; }

failures=0
: >"$WORK/all-output"
for n in $(seq 1 "$count"); do
    if ! env -u DISPLAY -u WAYLAND_DISPLAY PATH="$WORK/bin:$PATH" bash -eu "$WORK/example$n.sh" \
        >"$WORK/output" 2>&1; then
        echo "FAIL: example $n ended in an error:"
        cat "$WORK/example$n.sh" "$WORK/output"
        failures=$((failures + 1))
    fi
    cat "$WORK/output" >>"$WORK/all-output"
done

expect() {
    grep -qxF -- "$1" "$WORK/all-output" || { echo "FAIL: no line '$1' in the examples' output"; failures=$((failures + 1)); }
}
expect "rank: Captain"
expect "This pilot has 2500 kills."
expect "left as it was: saves/notes.iff"
show() { env -u DISPLAY -u WAYLAND_DISPLAY "$PILOTEDIT" --show "$1"; }
[ "$(show copy.iff)" = "$(show pilot.iff)" ] || { echo "FAIL: the copied pilot differs"; failures=$((failures + 1)); }
show saves/first.iff | grep -qx "difficulty: Hard" || { echo "FAIL: the loop did not change saves/first.iff"; failures=$((failures + 1)); }
[ -f saves/second.BKP ] || { echo "FAIL: the loop made no backup"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $count bash examples run as written"
