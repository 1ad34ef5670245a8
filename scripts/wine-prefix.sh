#!/usr/bin/env bash
# A Wine prefix for running the Windows programs without a person: made
# once, its crash debugger off so a crash ends the program with status 5
# instead of a dump (exit 0) or a "Program Error" window, and a lingering
# wineserver so each later program starts in a tenth of a second.
#
# From a script (the GUI tests use it so):
#   . scripts/wine-prefix.sh
#   wine_prefix_up PREFIX || exit 1   # made if missing, Wine's variables exported
#   wine_prefix_dialog_font           # for windows drawn as on Windows
#   wine x.exe ...                    # redirect its output on a terminal
#   wine_prefix_down PREFIX           # optional: ends its wineserver now
# From the shell:
#   scripts/wine-prefix.sh up|down PREFIX
#
# Concurrent callers (ctest -j) wait on PREFIX.lock, so the prefix is made
# once; a prefix whose making was cut short is made again. The making's
# output is in PREFIX.log. PILOTEDIT_WINESERVER_LINGER sets how long the
# server stays after its last program (seconds, default 900; "" forever);
# PILOTEDIT_WINEDEBUG adds Wine debug channels (e.g. +msgbox).

# Wine's variables for the prefix; Debian's wine prints a wine32 warning on
# every start unless -all leads WINEDEBUG.
wine_prefix_env() {
    export WINEPREFIX=$1
    export WINEARCH=win64
    export WINEDEBUG=-all${PILOTEDIT_WINEDEBUG:+,$PILOTEDIT_WINEDEBUG}
    # No Mono or Gecko install prompt.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Makes the prefix when it has no ready mark. Called with the lock held on
# fd 9, which no Wine process may inherit: a lingering wineserver holding
# it would block every later caller.
_wine_prefix_make() {
    local prefix=$1
    [ -f "$prefix/.pilotedit-ready" ] && return 0
    # Only a prefix this script began is made again; any other folder
    # there (someone's own prefix) is left alone.
    if [ -d "$prefix" ] && [ ! -f "$prefix/.pilotedit-making" ] && [ -n "$(ls -A "$prefix")" ]; then
        echo "wine-prefix: $prefix is not empty and was not made here; not touching it" >&2
        return 1
    fi
    rm -rf "$prefix"
    mkdir -p "$prefix" && touch "$prefix/.pilotedit-making" || return 1
    {
        wineboot -i &&
            wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
                /v Debugger /t REG_SZ /d '' /f &&
            wineserver -w
    } >"$prefix.log" 2>&1 </dev/null 9>&- || {
        echo "wine-prefix: could not make $prefix (see $prefix.log)" >&2
        return 1
    }
    touch "$prefix/.pilotedit-ready" && rm -f "$prefix/.pilotedit-making"
}

# Starts the prefix's lingering server unless one runs. A new server's
# first program starts Wine's services: done here with no output attached,
# else they would hold the caller's pipes (ctest waits on those).
_wine_prefix_serve() {
    local linger=${PILOTEDIT_WINESERVER_LINGER-900}
    # Status 2: a server already runs for the prefix.
    if wineserver "-p$linger" >/dev/null 2>&1 </dev/null 9>&-; then
        wine cmd /c exit 0 >/dev/null 2>&1 </dev/null 9>&-
    fi
    return 0
}

wine_prefix_up() {
    local prefix=${1:?wine_prefix_up: no prefix given}
    case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac
    mkdir -p "$(dirname "$prefix")" || return 1
    wine_prefix_env "$prefix"
    (
        flock 9 || exit 1
        _wine_prefix_make "$prefix" && _wine_prefix_serve
    ) 9>"$prefix.lock"
}

# Gives the prefix the dialog font as Windows draws it: "MS Shell Dlg 2" is
# Tahoma there, and Wine's own Tahoma (fonts-wine) is used once it is in the
# prefix. Without it Wine draws the captions in DejaVu Sans, which is wider,
# and cuts them off at their boxes.
wine_prefix_dialog_font() {
    local fonts=${WINEPREFIX:?wine_prefix_dialog_font: no prefix set}/drive_c/windows/Fonts
    if [ ! -f /usr/share/wine/fonts/tahoma.ttf ]; then
        echo "wine-prefix: Wine's Tahoma is missing: install fonts-wine" >&2
        return 1
    fi
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$fonts/"
}

wine_prefix_down() {
    local prefix=${1:?wine_prefix_down: no prefix given}
    case $prefix in /*) ;; *) prefix=$PWD/$prefix ;; esac
    wine_prefix_env "$prefix"
    [ -d "$prefix" ] && wineserver -k >/dev/null 2>&1
    return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -uo pipefail
    case ${1:-} in
    up) wine_prefix_up "${2:?usage: $0 up|down PREFIX}" ;;
    down) wine_prefix_down "${2:?usage: $0 up|down PREFIX}" ;;
    *)
        echo "usage: $0 up|down PREFIX" >&2
        exit 2
        ;;
    esac
fi
