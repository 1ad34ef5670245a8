#!/usr/bin/env bash
# Makes the release of the commit checked out twice (scripts/release.sh),
# each in a fresh clone in its own folder, one after the other, under
# another locale, time zone and umask, the second without ccache so that
# every object is compiled anew, and fails unless both give the same bytes.
# Where they differ, diffoscope shows how. Prints both runs' SHA256SUMS and
# how long each took. With --keep, the first clone stays in DIR, release
# build trees and all (DIR/pilotedit/build-release/pilotedit/build-*), for
# the package and portable folder checks to use rather than build again.
#
#   ./scripts/check-reproducible.sh [--keep DIR]
#
# Uncommitted changes are not part of the commit, so not of the check.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

KEEP=
case ${1:-} in
"") ;;
--keep)
    [ $# -eq 2 ] || { echo "usage: $0 [--keep DIR]" >&2; exit 2; }
    KEEP=$2
    ;;
*)
    echo "usage: $0 [--keep DIR]" >&2
    exit 2
    ;;
esac
ensure_packages git diffoscope
ensure_locales de_DE.UTF-8
COMMIT=$(git -C "$ROOT" rev-parse HEAD)
if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
    echo "Note: the tree has uncommitted changes; this checks the commit $COMMIT without them"
fi
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

# release FOLDER UMASK VAR=VALUE...: the release of $COMMIT from a clone in
# FOLDER, into FOLDER/dist, with that umask and environment.
release() {
    local folder=$1 mask=$2 start=$SECONDS
    shift 2
    mkdir -p "$folder"
    if ! (umask "$mask" &&
        git clone -q --no-checkout "$ROOT" "$folder/pilotedit" &&
        git -C "$folder/pilotedit" checkout -q --detach "$COMMIT" &&
        cd "$folder/pilotedit" && env "$@" ./scripts/release.sh --out "$folder/dist") >"$folder/release.log" 2>&1; then
        cat "$folder/release.log" >&2
        echo "FAIL: the release in $folder" >&2
        exit 1
    fi
    echo "Release in $folder (umask $mask, $*): $((SECONDS - start)) s"
    sed 's/^/  /' "$folder/dist/SHA256SUMS"
}

FIRST=${KEEP:-$SCRATCH/first}
SECOND=$SCRATCH/second/a/longer/path
release "$FIRST" 022 LC_ALL=C.UTF-8 TZ=UTC
release "$SECOND" 077 LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 TZ=Pacific/Kiritimati CCACHE_DISABLE=1

if cmp -s "$FIRST/dist/SHA256SUMS" "$SECOND/dist/SHA256SUMS"; then
    echo "Reproducible: both releases of $COMMIT are the same bytes"
    exit 0
fi
echo "FAIL: the two releases of $COMMIT differ" >&2
while read -r _ file; do
    if ! cmp -s "$FIRST/dist/$file" "$SECOND/dist/$file"; then
        echo "--- $file" >&2
        diffoscope --text - "$FIRST/dist/$file" "$SECOND/dist/$file" 2>&1 | head -n 200 >&2 || true
    fi
done <"$FIRST/dist/SHA256SUMS"
exit 1
