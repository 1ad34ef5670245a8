#!/usr/bin/env bash
# Makes a release of the commit checked out: the Windows zip, the portable
# tarball and the Debian package, with SHA256SUMS over them, in dist/.
# Prints what it made.
#
#   [PILOTEDIT_DEB_MAINTAINER="Name <address>"] ./scripts/release.sh [--out DIR]
#
# It builds from an export of the commit (git archive), never from the
# working tree, and refuses a tree with uncommitted changes to tracked
# files, so what it makes is that commit and nothing else. The same commit
# gives the same bytes wherever, whenever and by whom it is built
# (docs/release.md): the time comes from the commit, and nothing depends
# on the folder, the user's locale, time zone or umask.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

OUT=$ROOT/dist
case ${1:-} in
"") ;;
--out)
    [ $# -eq 2 ] || { echo "usage: $0 [--out DIR]" >&2; exit 2; }
    OUT=$2
    ;;
*)
    echo "usage: $0 [--out DIR]" >&2
    exit 2
    ;;
esac
command -v git >/dev/null || { echo "release.sh: needs git" >&2; exit 1; }
git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null ||
    { echo "release.sh: $ROOT is not a git checkout with a commit" >&2; exit 1; }
changes=$(git -C "$ROOT" status --porcelain --untracked-files=no)
if [ -n "$changes" ]; then
    {
        echo "release.sh: the tree has uncommitted changes, so a release would not be any commit:"
        sed 's/^/    /' <<<"$changes"
        echo "Commit or stash them, then run release.sh again."
    } >&2
    exit 1
fi
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
COMMIT=$(git -C "$ROOT" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$ROOT" log -1 --format=%ct "$COMMIT")
export SOURCE_DATE_EPOCH

# The user's settings stay out of the build: the archives also set their
# owners, modes and times themselves (scripts/archive.sh).
umask 022
export LC_ALL=C.UTF-8 TZ=UTC

# A fresh export of the commit, built in folders inside it: the three
# scripts' own build trees.
WORK=$ROOT/build-release
SRC=$WORK/pilotedit
rm -rf "$WORK"
mkdir -p "$SRC"
git -C "$ROOT" archive --format=tar "$COMMIT" | tar -C "$SRC" -xf -

log=$WORK/release.log
run() { # what, command...: runs the command into the log, or shows the log and stops
    local what=$1
    shift
    echo "Building $what..."
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "release.sh: building $what failed" >&2
        exit 1
    fi
}
run "the Windows zip" "$SRC/scripts/build-windows.sh"
zip=$(sed -n 's/^Wrote \(.*\.zip\) (.*/\1/p' "$log")
run "the portable tarball" "$SRC/scripts/bundle.sh"
tarball=$(tail -n 1 "$log")
run "the Debian package" "$SRC/scripts/package.sh"
deb=$(tail -n 1 "$log")

rm -f "$OUT"/pilotedit-*-windows-x86_64.zip "$OUT"/pilotedit-*.tar.gz "$OUT"/pilotedit_*.deb "$OUT/SHA256SUMS"
cp "$zip" "$tarball" "$deb" "$OUT/"
(cd "$OUT" && sha256sum -- "$(basename "$zip")" "$(basename "$tarball")" "$(basename "$deb")" >SHA256SUMS)

echo "Release of $COMMIT ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')) in $OUT:"
(cd "$OUT" && for file in "$(basename "$zip")" "$(basename "$tarball")" "$(basename "$deb")"; do
    printf '  %-44s %9s bytes\n' "$file" "$(stat -c %s "$file")"
done)
echo "SHA256SUMS:"
sed 's/^/  /' "$OUT/SHA256SUMS"
