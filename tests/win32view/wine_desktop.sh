# Sourced by run_gui.sh: a private X server with openbox
# (tests/support/x_session.sh) and a Wine prefix of the test's own, copied
# from one made once per build tree.
#
#   wine_desktop_up BUILD_DIR   # exports DISPLAY and Wine's variables
#   set_dpi 144                 # the dpi the next program sees
#   wine_program ARGS...        # $PID, its output in $WORK/stdout, stderr
#   ...
#   (the EXIT trap ends everything and removes $WORK)
#
# Needs WORK (a scratch folder) and fail() from the caller. Exits 77 when a
# tool is missing.

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../support/x_session.sh
. "$REPO/tests/support/x_session.sh"
require_x_tools wine wineserver openbox flock
# shellcheck source=../../scripts/wine-prefix.sh
. "$REPO/scripts/wine-prefix.sh"

wine_desktop_down() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    stop_program
    x_session_down
    rm -rf "$WORK"
}

wine_desktop_up() {
    local build=$1
    x_server_up 1280x1024x24
    # Focus follows activation and a message box closes at once only with a
    # window manager.
    x_wm_up env HOME="$WORK" openbox --sm-disable

    # The base prefix is only ever copied: its server must not linger.
    local base=$build/wine-gui-prefix
    PILOTEDIT_WINESERVER_LINGER=0 wine_prefix_up "$base" || fail "no Wine prefix (see $base.log)"
    (
        flock 9 || exit 1
        wineserver -w
        cp -a "$base" "$WORK/prefix"
    ) 9>"$base.lock" || fail "could not copy the Wine prefix"
    wine_prefix_env "$WORK/prefix"
    wine_prefix_dialog_font || fail "no dialog font in the Wine prefix"
    wineserver -p
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

# The dpi winecfg sets. Wine 10 gives its monitors the dpi the prefix had
# when its server started (programs that scale per monitor take that one),
# so the server starts again with the new setting.
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1 || fail "could not set the dpi to $1"
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    wineserver -p
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

# Under Wine, with no input: x_session.sh's start_program runs it so.
wine_program() {
    start_program wine "$@" </dev/null
}

# The visible window of the program named exactly so ("" when none).
window_named() { window_of "$PID" "^$1\$"; }
shown() { [ -n "$(window_named "$1")" ]; }
