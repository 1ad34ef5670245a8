#!/usr/bin/env bash
# Adds pilotedit from this folder to your desktop's menu, for you alone:
# a menu entry in ~/.local/share/applications and the icon in
# ~/.local/share/icons, pointing at this folder. Nothing is installed
# system-wide and no root is needed.
#
#   ./install.sh               add the menu entry and the icon
#   ./install.sh --uninstall   remove exactly those files again
#
# Run it again after moving the folder.
set -euo pipefail

APP_ID=io.github.pilotedit.pilotedit
HERE=$(cd "$(dirname "$0")" && pwd -P)
DATA=${XDG_DATA_HOME:-$HOME/.local/share}
ENTRY=$DATA/applications/$APP_ID.desktop
SIZES=(32 64 128 256)
BIN=$HERE/bin/pilotedit

icon_path() { # size [root]
    echo "${2:-$DATA}/icons/hicolor/$1x$1/apps/$APP_ID.png"
}

case $HERE in
*[[:cntrl:]]*)
    echo "install.sh: the folder's name holds a control character; rename it first" >&2
    exit 1
    ;;
esac
# The desktop file's escapes: a string value doubles each backslash, and
# Exec quotes its argument, escaping ", `, $ and \ inside the quotes.
TRY_EXEC=${BIN//\\/\\\\}
quoted=${BIN//\\/\\\\}
quoted=${quoted//\"/\\\"}
quoted=${quoted//\`/\\\`}
quoted=${quoted//\$/\\\$}
quoted="\"$quoted\""
quoted=${quoted//\\/\\\\}
EXEC=${quoted//%/%%}

# Removes the folders on the way from $1 up to $DATA that are left empty.
prune() {
    local dir=$1
    while [ "$dir" != "$DATA" ] && [ "${dir#"$DATA"/}" != "$dir" ]; do
        rmdir "$dir" 2>/dev/null || return 0
        dir=$(dirname "$dir")
    done
}

uninstall() {
    if [ -e "$ENTRY" ]; then
        if ! grep -qxF "TryExec=$TRY_EXEC" "$ENTRY"; then
            echo "$ENTRY starts pilotedit from another folder; left as it is" >&2
            exit 1
        fi
        rm -f "$ENTRY"
        echo "Removed $ENTRY"
    fi
    prune "$(dirname "$ENTRY")"
    local size icon
    for size in "${SIZES[@]}"; do
        icon=$(icon_path "$size")
        if [ -f "$icon" ] && cmp -s "$icon" "$(icon_path "$size" "$HERE/share")"; then
            rm -f "$icon"
            echo "Removed $icon"
        fi
        prune "$(dirname "$icon")"
    done
}

install_entry() {
    [ -x "$BIN" ] || { echo "install.sh: $BIN is missing" >&2; exit 1; }
    local size icon
    for size in "${SIZES[@]}"; do
        icon=$(icon_path "$size")
        mkdir -p "$(dirname "$icon")"
        cp "$(icon_path "$size" "$HERE/share")" "$icon"
        echo "Installed $icon"
    done
    # The packaged entry, started from this folder: Exec names the program
    # by its full path, and TryExec hides the entry once the folder is gone.
    mkdir -p "$(dirname "$ENTRY")"
    local line
    while IFS= read -r line; do
        case $line in
        Exec=pilotedit*) printf 'TryExec=%s\nExec=%s%s\n' "$TRY_EXEC" "$EXEC" "${line#Exec=pilotedit}" ;;
        *) printf '%s\n' "$line" ;;
        esac
    done <"$HERE/share/applications/$APP_ID.desktop" >"$ENTRY.new"
    mv "$ENTRY.new" "$ENTRY"
    echo "Installed $ENTRY"
}

case ${1:-} in
"") install_entry ;;
--uninstall) uninstall ;;
*)
    echo "usage: $0 [--uninstall]" >&2
    exit 2
    ;;
esac
