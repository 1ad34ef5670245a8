#!/usr/bin/env bash
# The Windows program under Wine on a private X server with openbox,
# driven by the keyboard as a player would drive it:
#
#   window     at 96 and at 144 dpi: the window's size, its centre on the
#              work area, no task bar button, the icon at the dpi's sizes,
#              and its drawing checked against the layout table in a
#              screenshot (check_screen.py; the window alone is kept in
#              SCREENS/window-DPI.png); a drag by the black background
#              moves it; OK, then Alt+F4, end it with 0.
#   open-save  the Open dialog cancelled (silently), then a save opened
#              through it (owned by the window) by typing its Z:\ path,
#              the next rank taken with the Down key, Save File: the
#              backup holds the old bytes and the save differs from them
#              in the rank byte only; OK ends with 0.
#   keys       typing in a list (finished by Return), an option taken with
#              an arrow key, the kills box typed over, Save File: only
#              those bytes change.
#   plain-font as "window", in a prefix without Tahoma (Wine then draws
#              the dialog font in the wider DejaVu Sans): every caption
#              whole, checked against the labels as the program made them
#              (Wine's +win trace); Alt+F4 ends it with 0.
#   close-typing  a list's item name typed but not settled, then Alt+F4:
#              status 0, and the typing is not settled as the window goes
#              (Wine's message trace shows no text set after WM_CLOSE, as
#              the list's handler would set the file label's).
#   errors     refused saves: a missing file, a save another program holds
#              open, a save named x.bkp (its backup would be itself on a
#              case-insensitive disk). Each gives the box "Error" over the
#              window with the report, which standard error holds too;
#              Return ends the program with status 1.
#
#   run_gui.sh CASE BUILD_DIR PILOTEDIT.exe HOLD_FILE.exe LAYOUT_DUMP.exe SCREENS_DIR
#
# Exits 77 (skipped) when Wine, the X server, openbox or xdotool is missing.
set -uo pipefail

CASE=$1
BUILD=$(cd "$2" && pwd)
EXE=$(readlink -f "$3")
HOLD=$(readlink -f "$4")
LAYOUT=$(readlink -f "$5")
SCREENS=$6
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d)
fail() {
    echo "FAIL ($CASE): $*"
    local log
    [ -s "$WORK/stderr" ] && sed "s/^/  stderr: /" "$WORK/stderr"
    for log in wm xvfb; do
        x_log "$log" | sed "s/^/  $log.log: /"
    done
    failure_shot
    exit 1
}
. "$HERE/../e2e/save_fixture.sh"
. "$HERE/wine_desktop.sh"
trap wine_desktop_down EXIT

windows_path() { # a Unix path as Wine's drive Z: names it
    local path=${1//\//\\}
    echo "Z:$path"
}

changed_offsets() { # ORIGINAL FILE
    { cmp -l "$1" "$2" || true; } | awk '{ printf "%d ", $1 - 1 }'
}

# Without Tahoma in the prefix for the plain-font case.
[ "$CASE" = plain-font ] && wine_prefix_dialog_font() { :; }
wine_desktop_up "$BUILD"

main_window() {
    wait_for "the window" shown pilotedit
    MAIN=$(window_named pilotedit)
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
    sleep 0.5
}

# No title bar: the black background left of the captions moves the
# window by exactly the mouse's distance.
drag_by_background() {
    local moved
    moved=$(drag_window "$MAIN" 6 150 97 61)
    [ "$moved" = 97,61 ] || fail "dragging the background moved the window by $moved, not by 97,61"
}

# The layout table and a save for the screen checks: 25000 kills show
# "(Max. is 25000)"; the female pilot.
screen_check_setup() {
    command -v import >/dev/null || fail "a screenshot needs ImageMagick's import"
    command -v python3 >/dev/null || fail "the screen checks need python3"
    mkdir -p "$SCREENS"
    wine "$LAYOUT" </dev/null >"$WORK/layout.txt" 2>/dev/null || fail "layout_dump did not run"
    make_save "$WORK/PILOT.IFF"
    put_byte "$WORK/PILOT.IFF" 145 168
    put_byte "$WORK/PILOT.IFF" 146 97
    put_byte "$WORK/PILOT.IFF" 435 1
}

# check_screen DPI NAME [TRACE]: the window at X Y W H against the table,
# kept as SCREENS/NAME-DPI.png. A busy machine may not have painted it all
# yet: three looks.
check_screen() {
    local dpi=$1 name=$2 look
    shift 2
    for look in 1 2 3; do
        import -window root -depth 8 "$WORK/shot.ppm" || fail "no screenshot"
        python3 "$HERE/check_screen.py" "$WORK/shot.ppm" "$X" "$Y" "$W" "$H" "$dpi" \
            "$WORK/layout.txt" "$HERE/../../resources/banner.bmp" "$SCREENS/$name-$dpi.png" "$@" \
            >"$WORK/faults" && return 0
        [ "$look" = 3 ] && fail "the window at $dpi dpi (see $SCREENS/$name-$dpi.png):
$(cat "$WORK/faults")"
        sleep 1
    done
}

case_window() {
    screen_check_setup
    local screen_w screen_h
    read -r screen_w screen_h < <(xdotool getdisplaygeometry)
    local dpi X Y W H
    for dpi in 96 144; do
        set_dpi "$dpi"
        wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
        main_window
        read -r X Y W H <<<"$(geometry "$MAIN")"
        # The work area is the whole screen here: openbox has no panel.
        [ "$X" = $(((screen_w - W) / 2)) ] && [ "$Y" = $(((screen_h - H) / 2)) ] ||
            fail "at $dpi dpi the ${W}x${H} window is at $X,$Y, not centred on ${screen_w}x${screen_h}"
        # Owned by a hidden window: no task bar button (Wine says so to the
        # window manager), the icon at the dpi's sizes.
        xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
            fail "the window asks for a task bar button"
        xprop -id "$MAIN" WM_TRANSIENT_FOR | grep -q 'window id' || fail "the window has no owner"
        local icons size
        icons=$(xprop -id "$MAIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)')
        for size in $((32 * dpi / 96)) $((16 * dpi / 96)); do
            grep -qF "Icon ($size x $size)" <<<"$icons" || fail "no ${size}px icon at $dpi dpi: $icons"
        done
        check_screen "$dpi" window
        # "Open File" has the focus: two Tabs reach OK. Alt+F4 the second time.
        if [ "$dpi" = 96 ]; then
            drag_by_background
            key Tab Tab space
        else
            key alt+F4
        fi
        wait_exit
        [ "$STATUS" = 0 ] || fail "exit status $STATUS after closing the window at $dpi dpi"
    done
}

case_open_save() {
    make_save "$WORK/PILOT.IFF"
    cp "$WORK/PILOT.IFF" "$WORK/original"
    wine_program "$EXE"
    main_window
    not_shown() { ! shown "$1"; }
    # A cancel is silent: no box, the window goes on.
    key space # "Open File" has the focus
    wait_for "the Open dialog" shown Open
    key Escape
    wait_for "the Open dialog to close" not_shown Open
    sleep 0.5
    ! shown Error || fail "cancelling the Open dialog gave an error box"
    running || fail "the program ended when the Open dialog was cancelled"
    key space
    wait_for "the Open dialog" shown Open
    local dialog
    dialog=$(window_named Open)
    xprop -id "$dialog" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$MAIN")" ||
        fail "the Open dialog is not owned by the window"
    xdotool type --delay 30 "$(windows_path "$WORK/PILOT.IFF")"
    key Return
    wait_for "the Open dialog to close" not_shown Open
    # Tab to the rank (after Save File, OK and the mission), the next rank,
    # back to Save File.
    key Tab Tab Tab Tab
    key Down
    key shift+Tab shift+Tab shift+Tab
    key space
    saved() { ! cmp -s "$WORK/original" "$WORK/PILOT.IFF"; }
    # The backup comes first; the save is replaced whole once it is written.
    wait_for "the save" saved
    cmp -s "$WORK/PILOT.BKP" "$WORK/original" || fail "the backup differs from the save as it was"
    [ "$(changed_offsets "$WORK/original" "$WORK/PILOT.IFF")" = "137 " ] ||
        fail "changed offsets: $(changed_offsets "$WORK/original" "$WORK/PILOT.IFF"), expected 137"
    [ "$(byte_at "$WORK/PILOT.IFF" 137)" = 4 ] || fail "rank byte $(byte_at "$WORK/PILOT.IFF" 137), expected 4"
    key Tab space # OK
    wait_exit
    [ "$STATUS" = 0 ] || fail "exit status $STATUS after OK"
}

case_keys() {
    make_save "$WORK/PILOT.IFF"
    cp "$WORK/PILOT.IFF" "$WORK/original"
    wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
    main_window
    # To the difficulty list. "easy" and Return choose Easy at once: the
    # "x" typed next is no item and gives way to Easy when the focus
    # leaves (were Return lost, to Medium, the difficulty read).
    key Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 60 easy
    key Return
    xdotool type --delay 60 x
    # The option pair, entered at the selected Male; the arrow takes Female.
    key Tab
    key Right
    # Back to the kills box, whose text Tab selects, typed over.
    key shift+Tab shift+Tab
    xdotool type --delay 60 4321
    sleep 0.3
    # On through the list, the pair and Open File to Save File.
    key Tab Tab Tab Tab
    key space
    saved() { ! cmp -s "$WORK/original" "$WORK/PILOT.IFF"; }
    wait_for "the save" saved
    cmp -s "$WORK/PILOT.BKP" "$WORK/original" || fail "the backup differs from the save as it was"
    local want="145 146 433 435 " got
    got=$(changed_offsets "$WORK/original" "$WORK/PILOT.IFF")
    [ "$got" = "$want" ] || fail "changed offsets: $got, expected $want"
    local offset value
    for pair in 145:225 146:16 433:0 435:1; do
        offset=${pair%:*} value=${pair#*:}
        [ "$(byte_at "$WORK/PILOT.IFF" "$offset")" = "$value" ] ||
            fail "byte $offset is $(byte_at "$WORK/PILOT.IFF" "$offset"), expected $value"
    done
}

case_plain_font() {
    [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" ] || fail "Tahoma is in the prefix"
    screen_check_setup
    local dpi X Y W H
    for dpi in 96 144; do
        set_dpi "$dpi"
        WINEDEBUG=-all,+win wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
        main_window
        read -r X Y W H <<<"$(geometry "$MAIN")"
        check_screen "$dpi" plain-font "$WORK/stderr"
        key alt+F4
        wait_exit
        [ "$STATUS" = 0 ] || fail "exit status $STATUS after Alt+F4 at $dpi dpi"
    done
}

case_close_typing() {
    make_save "$WORK/PILOT.IFF"
    WINEDEBUG=-all,+message wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
    main_window
    # To the difficulty list (Medium): "easy" names an item, which the end
    # of the typing would choose.
    key Tab Tab Tab Tab Tab Tab Tab
    xdotool type --delay 60 easy
    sleep 0.3
    key alt+F4
    wait_exit
    [ "$STATUS" = 0 ] || fail "exit status $STATUS after Alt+F4"
    grep -q 'WM_CLOSE sent' "$WORK/stderr" || fail "no WM_CLOSE in the message trace"
    local late
    late=$(sed -n '/WM_CLOSE sent/,$p' "$WORK/stderr" | grep -m3 'WM_SETTEXT sent from self')
    [ -z "$late" ] || fail "the form ran a handler while the window went:
$late"
    # The typing reached the list (four CBN_EDITCHANGE, code 5), so the
    # case shows what it claims.
    [ "$(grep -c 'WM_COMMAND sent from self wp=0005' "$WORK/stderr")" -ge 4 ] ||
        fail "the typing did not reach the list"
}

# error_box NUMBER MODULE: the box is up over the window and active, with
# the report, which standard error also has; Return ends with status 1.
error_box() {
    local number=$1 module=$2
    wait_for "the error box" shown Error
    local box main
    box=$(window_named Error)
    main=$(window_named pilotedit)
    [ -n "$main" ] || fail "no window under the error box"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
        fail "the error box is not owned by the window"
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    sleep 0.3
    key Return
    wait_exit
    [ "$STATUS" = 1 ] || fail "exit status $STATUS after the error box, expected 1"
    local report
    report=$(grep -v -e '^trace:' -e '^wine: ' "$WORK/stderr" | tr -d '\r')
    grep -qx "Error Number: $number" <<<"$report" || fail "no error $number on standard error"
    grep -qx "Module: $module" <<<"$report" || fail "no module $module on standard error"
    [ "$(head -n1 <<<"$report")" = "An Error Has Occured" ] || fail "standard error: $report"
    # Wine traces the box's own text: the same report.
    grep -q "trace:msgbox:.*Error Number: $number.*Module: $module" "$WORK/stderr" ||
        fail "the box does not show the report"
}

case_errors() {
    make_save "$WORK/PILOT.IFF"
    cp "$WORK/PILOT.IFF" "$WORK/original"
    local name number module
    while read -r name number module; do
        case $name in
        missing)
            WINEDEBUG=-all,+msgbox wine_program "$EXE" "$(windows_path "$WORK/missing.iff")"
            error_box "$number" "$module"
            ;;
        held)
            wine "$HOLD" "$(windows_path "$WORK/PILOT.IFF")" </dev/null >"$WORK/hold.out" 2>/dev/null &
            local holder=$!
            wait_for "the save to be held" grep -q held "$WORK/hold.out"
            WINEDEBUG=-all,+msgbox wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
            error_box "$number" "$module"
            kill "$holder" 2>/dev/null
            wait "$holder" 2>/dev/null
            ;;
        bkp)
            cp "$WORK/original" "$WORK/x.bkp"
            WINEDEBUG=-all,+msgbox wine_program "$EXE" "$(windows_path "$WORK/x.bkp")"
            main_window
            key Tab space # Save File
            error_box "$number" "$module"
            cmp -s "$WORK/x.bkp" "$WORK/original" || fail "x.bkp was written"
            [ "$(ls "$WORK" | grep -ci '^x\.')" = 1 ] || fail "files beside x.bkp: $(ls "$WORK")"
            ;;
        read-only | shared)
            # Save File on a save that cannot be written now: refused
            # before the earlier backup is replaced.
            cp "$WORK/original" "$WORK/PILOT.IFF"
            printf 'the earlier backup' >"$WORK/PILOT.BKP"
            cp "$WORK/PILOT.BKP" "$WORK/backup.before"
            local holder=
            if [ "$name" = read-only ]; then
                chmod 444 "$WORK/PILOT.IFF"
            else
                wine "$HOLD" "$(windows_path "$WORK/PILOT.IFF")" read </dev/null >"$WORK/hold.out" 2>/dev/null &
                holder=$!
                wait_for "the save to be held" grep -q held "$WORK/hold.out"
            fi
            WINEDEBUG=-all,+msgbox wine_program "$EXE" "$(windows_path "$WORK/PILOT.IFF")"
            main_window
            key Tab space # Save File
            error_box "$number" "$module"
            if [ -n "$holder" ]; then
                kill "$holder" 2>/dev/null
                wait "$holder" 2>/dev/null
            fi
            chmod 644 "$WORK/PILOT.IFF"
            cmp -s "$WORK/PILOT.IFF" "$WORK/original" || fail "$name: the save was written"
            cmp -s "$WORK/PILOT.BKP" "$WORK/backup.before" || fail "$name: the earlier backup was replaced"
            ;;
        esac
    done <<'EOF'
missing 53 CommandLine
held 70 ReadFile
bkp 321 SaveFile
read-only 70 SaveFile
shared 70 SaveFile
EOF
}

case $CASE in
window) case_window ;;
open-save) case_open_save ;;
keys) case_keys ;;
close-typing) case_close_typing ;;
plain-font) case_plain_font ;;
errors) case_errors ;;
*)
    echo "unknown case: $CASE"
    exit 2
    ;;
esac
echo "PASS ($CASE)"
