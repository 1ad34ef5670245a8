#!/usr/bin/env bash
# The Windows program's command line with no window: --version and --help
# on standard output with status 0, and the refusals on standard error
# with status 2, as the Linux program answers.
#
#   run_command_line.sh PILOTEDIT.exe VERSION
set -uo pipefail
# "-?" is an argument here, not a pattern.
set -f

EXE=$1
VERSION=$2
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
RUN=$ROOT/scripts/wine-run.sh
. "$ROOT/tests/support/x_session.sh"
require_tools wine
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

failures=0
# ARGUMENTS | STATUS | STREAM | A LINE THE STREAM MUST HOLD
while IFS='|' read -r arguments status stream line; do
    # shellcheck disable=SC2086 # the arguments are words
    "$RUN" "$EXE" $arguments </dev/null >"$WORK/stdout" 2>"$WORK/stderr"
    got=$?
    other=stderr
    [ "$stream" = stderr ] && other=stdout
    if [ "$got" != "$status" ]; then
        echo "FAIL: '$arguments': status $got, expected $status"
        failures=$((failures + 1))
    elif ! tr -d '\r' <"$WORK/$stream" | grep -qxF -- "$line"; then
        echo "FAIL: '$arguments': $stream has no line '$line':"
        cat "$WORK/$stream"
        failures=$((failures + 1))
    elif [ -s "$WORK/$other" ]; then
        echo "FAIL: '$arguments': $other is not empty:"
        cat "$WORK/$other"
        failures=$((failures + 1))
    fi
done <<EOF
--version|0|stdout|pilotedit $VERSION
-version|0|stdout|pilotedit $VERSION
-v|0|stdout|pilotedit $VERSION
--help|0|stdout|       pilotedit --show [--json] FILE
-?|0|stdout|  -v, --version     Print the version and exit.
--help --bogus|2|stderr|pilotedit: Unknown option '--bogus'.
--help --bogus|2|stderr|Try 'pilotedit --help'.
a.iff b.iff|2|stderr|pilotedit: only one FILE can be opened
a.iff b.iff|2|stderr|Try 'pilotedit --help'.
EOF
[ "$failures" = 0 ] || exit 1
echo "PASS: the command line answers as the Linux program's does"
