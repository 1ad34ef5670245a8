#!/usr/bin/env bash
# The bash completion as bash runs it: each line is split into words the
# way bash splits it for completion (at spaces, and around '='), and the
# replies to a Tab at its end are compared with what is expected.
#
#   run_bash_completion.sh COMPLETION
set -uo pipefail
. "$1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
touch pilot.iff pilot.BKP "other save.iff"
failures=0

# complete_line LINE: the replies, one per line, sorted.
complete_line() {
    local line=$1
    local i rest=$line
    # Words as bash's completion sees them: '=' is a word of its own, and
    # an escaped space stays in its word.
    rest=${rest//\\ /$'\x01'}
    rest=${rest//=/ = }
    read -ra COMP_WORDS <<<"$rest"
    for i in "${!COMP_WORDS[@]}"; do
        COMP_WORDS[i]=${COMP_WORDS[i]//$'\x01'/\\ }
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _pilotedit pilotedit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]:-}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|'
}

while IFS='#' read -r line expected; do
    got=$(complete_line "$line")
    if [ "$got" != "$expected" ]; then
        echo "FAIL: '$line': got '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
done <<'CASES'
pilotedit --sh#--show
pilotedit --re#--restore
pilotedit --set #access=|difficulty=|kills=|mission=|model=|rank=
pilotedit --set r#rank=
pilotedit --set rank=#1st\ Lieutenant|2nd\ Lieutenant|Captain|Commander|Flight\ Captain|Flight\ Commander|Flight\ Lieutenant|Lt.\ Commander|SQDR.\ Commander
pilotedit --set rank=fl#Flight\ Captain|Flight\ Commander|Flight\ Lieutenant
pilotedit --set rank=Flight\ L#Flight\ Lieutenant
pilotedit --set model=#Female|Male
pilotedit --set difficulty=h#Hard
pilotedit --set access=P#Platinum
pilotedit --set kills=#
pilotedit --set mission=05#05:\ Defend\ Cargo\ Carriers
pilotedit --show pil#pilot.BKP|pilot.iff
pilotedit --show oth#other save.iff
pilotedit #other save.iff|pilot.BKP|pilot.iff
CASES
[ "$failures" = 0 ] || exit 1
echo "bash completion: all cases pass"
