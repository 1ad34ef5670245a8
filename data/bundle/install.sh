#!/usr/bin/env bash
# Adds pilotedit from this folder to your desktop's menu, for you alone:
# a menu entry in ~/.local/share/applications and the icon in
# ~/.local/share/icons, pointing at this folder, and its bash completion
# in ~/.local/share/bash-completion. Nothing is installed
# system-wide and no root is needed. It first makes sure the program can
# start here, and otherwise names the packages it lacks and adds nothing.
#
#   ./install.sh               add the menu entry and the icon
#   ./install.sh --uninstall   remove exactly those files again, and the
#                              folders it made for them
#
# Run it again after moving the folder.
set -euo pipefail

APP_ID=io.github.pilotedit.pilotedit
HERE=$(cd "$(dirname "$0")" && pwd -P)
DATA=${XDG_DATA_HOME:-$HOME/.local/share}
ENTRY=$DATA/applications/$APP_ID.desktop
COMPLETION=$DATA/bash-completion/completions/pilotedit
SIZES=(32 64 128 256)
BIN=$HERE/bin/pilotedit
LOADER=/lib64/ld-linux-x86-64.so.2

# The libraries this folder takes from the system (cmake/Bundle.cmake),
# each with the package that provides it on Debian and Ubuntu, Fedora, Arch.
PACKAGES='
ld-linux-x86-64.so.2 libc6 glibc glibc
libc.so.6 libc6 glibc glibc
libm.so.6 libc6 glibc glibc
libstdc++.so.6 libstdc++6 libstdc++ gcc-libs
libgcc_s.so.1 libgcc-s1 libgcc gcc-libs
libOpenGL.so.0 libopengl0 libglvnd-opengl libglvnd
libGLX.so.0 libglx0 libglvnd-glx libglvnd
libEGL.so.1 libegl1 libglvnd-egl libglvnd
libGLdispatch.so.0 libglvnd0 libglvnd libglvnd
libX11.so.6 libx11-6 libX11 libx11
libX11-xcb.so.1 libx11-xcb1 libX11-xcb libx11
libxcb.so.1 libxcb1 libxcb libxcb
libwayland-client.so.0 libwayland-client0 libwayland-client wayland
libfontconfig.so.1 libfontconfig1 fontconfig fontconfig
libfreetype.so.6 libfreetype6 freetype freetype2
libharfbuzz.so.0 libharfbuzz0b harfbuzz harfbuzz
libz.so.1 zlib1g zlib-ng-compat zlib
'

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

# The menu entry remembers in a comment the first folder on the way to
# $DATA that install.sh made (~/.local, say, in a new HOME), so that
# --uninstall removes it again, once empty, and leaves HOME as it was.
MADE_NOTE='# Folder made by install.sh: '
made_folder() { # the folder the entry names, if it is $DATA or holds it
    local made
    [ -f "$ENTRY" ] || return 0
    made=$(sed -n "s|^$MADE_NOTE||p" "$ENTRY" | head -n 1)
    if [ -n "$made" ]; then
        case $DATA/ in "$made"/*) printf '%s\n' "$made" ;; esac
    fi
}
first_missing_folder() { # the first folder on the way to $DATA that is not there
    local dir=$DATA made=
    while [ ! -e "$dir" ]; do
        made=$dir
        dir=$(dirname "$dir")
    done
    case $made in *[[:cntrl:]]*) made= ;; esac
    printf '%s\n' "$made"
}

uninstall() {
    local made
    made=$(made_folder)
    if [ -e "$ENTRY" ]; then
        if ! grep -qxF "TryExec=$TRY_EXEC" "$ENTRY"; then
            echo "$ENTRY starts pilotedit from another folder; left as it is" >&2
            exit 1
        fi
        rm -f "$ENTRY"
        echo "Removed $ENTRY"
    fi
    prune "$(dirname "$ENTRY")"
    if [ -f "$COMPLETION" ] && cmp -s "$COMPLETION" "$HERE/share/bash-completion/completions/pilotedit"; then
        rm -f "$COMPLETION"
        echo "Removed $COMPLETION"
    fi
    prune "$(dirname "$COMPLETION")"
    local size icon
    for size in "${SIZES[@]}"; do
        icon=$(icon_path "$size")
        if [ -f "$icon" ] && cmp -s "$icon" "$(icon_path "$size" "$HERE/share")"; then
            rm -f "$icon"
            echo "Removed $icon"
        fi
        prune "$(dirname "$icon")"
    done
    if [ -n "$made" ]; then
        local dir=$DATA
        while rmdir "$dir" 2>/dev/null && [ "$dir" != "$made" ]; do
            dir=$(dirname "$dir")
        done
    fi
}

# What the loader says of the program, of its window with Qt and of the X11
# plugin, which Qt falls back to on every desktop: --version loads neither.
# LD_TRACE_LOADED_OBJECTS, unlike --list, goes on past a missing library.
loader_lists() {
    LD_TRACE_LOADED_OBJECTS=1 "$LOADER" "$BIN" 2>&1 || true
    # LD_LIBRARY_PATH relative, so that no colon in the folder's path splits it.
    (cd "$HERE" && LD_TRACE_LOADED_OBJECTS=1 LD_LIBRARY_PATH=lib "$LOADER" libexec/pilotedit/pilotedit-window.so 2>&1) || true
    (cd "$HERE" && LD_TRACE_LOADED_OBJECTS=1 LD_LIBRARY_PATH=lib "$LOADER" plugins/platforms/libqxcb.so 2>&1) || true
}

# A menu entry for a program that cannot start would do nothing, without
# a word: --version, which needs no display, has to work first, and the
# window and the X11 plugin have to find their libraries.
check_starts() {
    local message missing name line debian fedora arch
    if message=$(env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --version 2>&1); then
        message=$(loader_lists | grep -E 'not found|error while loading' || true)
        [ -n "$message" ] || return 0
    fi
    # Every library the loader cannot find, not just the first it stopped at.
    missing=$({ printf '%s\n' "$message"; loader_lists; } |
        sed -nE 's/^\s*(\S+) => not found$/\1/p
                 s/.*error while loading shared libraries: ([^:]+):.*/\1/p' | sort -u)
    {
        echo "install.sh: pilotedit cannot start on this system, so nothing was installed:"
        sed -E 's/^\s*/    /' <<<"$message"
        if [ -n "$missing" ]; then
            echo "Missing libraries, and the package that provides each:"
            while IFS= read -r name; do
                line=$(awk -v name="$name" '$1 == name' <<<"$PACKAGES")
                if [ -n "$line" ]; then
                    read -r _ debian fedora arch <<<"$line"
                    echo "    $name: Debian/Ubuntu $debian, Fedora $fedora, Arch $arch"
                else
                    echo "    $name: part of this folder; unpack the archive again"
                fi
            done <<<"$missing"
            echo "Install those packages, then run install.sh again."
        fi
    } >&2
    exit 1
}

install_entry() {
    [ -x "$BIN" ] || { echo "install.sh: $BIN is missing" >&2; exit 1; }
    check_starts
    # A folder made by an earlier run stays the one to remove.
    local made
    made=$(made_folder)
    [ -n "$made" ] || made=$(first_missing_folder)
    local size icon
    for size in "${SIZES[@]}"; do
        icon=$(icon_path "$size")
        mkdir -p "$(dirname "$icon")"
        cp "$(icon_path "$size" "$HERE/share")" "$icon"
        echo "Installed $icon"
    done
    mkdir -p "$(dirname "$COMPLETION")"
    cp "$HERE/share/bash-completion/completions/pilotedit" "$COMPLETION"
    echo "Installed $COMPLETION"
    # The packaged entry, started from this folder: Exec names the program
    # by its full path, and TryExec hides the entry once the folder is gone.
    mkdir -p "$(dirname "$ENTRY")"
    local line
    {
        if [ -n "$made" ]; then printf '%s%s\n' "$MADE_NOTE" "$made"; fi
        while IFS= read -r line; do
            case $line in
            Exec=pilotedit*) printf 'TryExec=%s\nExec=%s%s\n' "$TRY_EXEC" "$EXEC" "${line#Exec=pilotedit}" ;;
            *) printf '%s\n' "$line" ;;
            esac
        done <"$HERE/share/applications/$APP_ID.desktop"
    } >"$ENTRY.new"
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
