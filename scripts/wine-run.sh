#!/usr/bin/env bash
# Runs a Windows program under Wine and exits with its status: the
# emulator through which ctest runs the cross-built tests
# (cmake/toolchain-mingw64.cmake).
#
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENT...]
#
# The prefix is PILOTEDIT_WINEPREFIX, else wine-prefix in the build tree
# that holds the program (the nearest folder above it with a
# CMakeCache.txt), made on first use (scripts/wine-prefix.sh).
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM.exe [ARGUMENT...]" >&2
    exit 2
fi
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-prefix.sh
. "$HERE/wine-prefix.sh"

buildTreeOf() {
    local folder
    folder=$(cd "$(dirname "$1")" && pwd) || return 1
    while [ "$folder" != / ]; do
        if [ -f "$folder/CMakeCache.txt" ]; then
            echo "$folder"
            return 0
        fi
        folder=$(dirname "$folder")
    done
    dirname "$1"
}

PREFIX=${PILOTEDIT_WINEPREFIX:-}
if [ -z "$PREFIX" ]; then
    PREFIX=$(buildTreeOf "$1")/wine-prefix || exit 1
fi
# 125: the program did not run (as env and timeout say).
wine_prefix_up "$PREFIX" || exit 125
exec wine "$@"
