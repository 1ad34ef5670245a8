#!/usr/bin/env bash
# Builds the portable bundle (scripts/bundle.sh), unpacks it into a folder
# whose path has a space, and proves it self-contained:
# - with the system's Qt installed, a loader trace (LD_DEBUG=libs) and the
#   files the running program maps show no Qt library or plugin, and none
#   of the bundled libraries, taken from the system;
# - in a mount namespace where the system's Qt libraries, its plugin folder
#   and its Nimbus Sans are hidden, --version works without a display; under
#   Xvfb the program opens a save named on its command line, draws with the
#   bundled font, and Save File writes the edit with its backup; and on a
#   Wayland compositor (weston) the window comes up through the bundled
#   Wayland plugins;
# - install.sh, then install.sh --uninstall, leave a HOME as it was, and the
#   menu entry it installs passes desktop-file-validate.
#
#   ./scripts/check-bundle.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/tests/e2e/save_fixture.sh"

APP_ID=io.github.pilotedit.pilotedit
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

wait_for() { # command...: up to ten seconds for it to succeed
    for _ in $(seq 1 100); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts a private Xvfb and points DISPLAY at it.
start_xvfb() {
    local number_file=$SCRATCH/display.$BASHPID
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
    XVFB_PID=$!
    wait_for test -s "$number_file" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$(cat "$number_file")
}

window_of() { # pid
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}
window_shown() { [ -n "$(window_of "$1")" ]; }
mapped_files() { # pid: the files the process has mapped, one a line
    sed -nE 's|^([^ ]+ +){5}(/.*)$|\2|p' "/proc/$1/maps" | sort -u
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# The loader trace and the mapped files of the bundled program, shown on
# Xvfb with the system's Qt and Nimbus Sans installed, and asked for the
# desktop portal's platform theme and the ibus input method as desktops
# do: everything Qt, and every library the bundle has, comes from the
# bundle, and the font from the system.
check_loaded_from_bundle() {
    local save=$SCRATCH/trace.iff pid
    make_save "$save"
    start_xvfb
    QT_QPA_PLATFORMTHEME=xdgdesktopportal QT_IM_MODULE=ibus LD_DEBUG=libs LD_DEBUG_OUTPUT=$SCRATCH/ld \
        "$BIN" "$save" >"$SCRATCH/trace.log" 2>&1 &
    pid=$!
    if wait_for window_shown "$pid"; then
        mapped_files "$pid" >"$SCRATCH/maps"
    else
        fail "the bundled program showed no window: $(cat "$SCRATCH/trace.log")"
        : >"$SCRATCH/maps"
    fi
    kill "$pid" "$XVFB_PID" 2>/dev/null || true
    wait "$pid" "$XVFB_PID" 2>/dev/null || true

    # Each search for a library ends on the file the loader took. Only the
    # program's own trace counts: D-Bus may start helpers of the system's.
    local taken real name bundle
    bundle=$(readlink -f "$DIR")
    awk '
        /find library=/ { if (file != "") print file; file = "" }
        /trying file=/ { file = $0; sub(/.*trying file=/, "", file) }
        END { if (file != "") print file }' "$SCRATCH/ld.$pid" >"$SCRATCH/taken"
    grep -q "libQt6Core.so.6" "$SCRATCH/taken" || fail "the loader trace names no Qt library: is LD_DEBUG honoured?"
    while IFS= read -r taken; do
        real=$(readlink -f "$taken")
        name=$(basename "$taken")
        case $real in "$bundle"/*) continue ;; esac
        case $name in libQt6*) fail "the loader took $name from the system: $taken" ;; esac
        if [ -e "$DIR/lib/$name" ]; then fail "the loader took the bundled $name from the system: $taken"; fi
    done <"$SCRATCH/taken"

    for plugin in platforms/libqxcb.so platformthemes/libqxdgdesktopportal.so \
        platforminputcontexts/libibusplatforminputcontextplugin.so; do
        grep -qxF "$bundle/plugins/$plugin" "$SCRATCH/maps" || fail "$plugin was not loaded from the bundle"
    done
    if grep -E '/libQt6|/qt6/plugins/' "$SCRATCH/maps" | grep -vF "$bundle/"; then
        fail "Qt files mapped from the system (above)"
    fi
    # The system has Nimbus Sans here, so the window draws with that.
    grep -v "^$bundle/" "$SCRATCH/maps" | grep -q '/NimbusSans-Regular\.' ||
        fail "the window does not draw with the system's Nimbus Sans"
}

# In a mount namespace (unshare -m) that hides the system's Qt and Nimbus
# Sans: the program as a player on another distribution would run it.
check_with_system_qt_hidden() {
    local empty_file=$SCRATCH/empty empty_dir=$SCRATCH/empty.d file dir
    : >"$empty_file"
    mkdir -p "$empty_dir"
    for file in /usr/lib/*/libQt6*.so*; do
        if [ -f "$file" ] && [ ! -L "$file" ]; then mount --bind "$empty_file" "$file"; fi
    done
    for dir in /usr/lib/*/qt6/plugins; do mount --bind "$empty_dir" "$dir"; done
    # Every folder with a Nimbus Sans, and fontconfig's caches of them.
    fc-list -f '%{file}\n' 'Nimbus Sans' | xargs -r -d '\n' dirname | sort -u |
        while IFS= read -r dir; do mount --bind "$empty_dir" "$dir"; done
    if [ -d /var/cache/fontconfig ]; then mount --bind "$empty_dir" /var/cache/fontconfig; fi
    export HOME=$SCRATCH/namespace-home XDG_CACHE_HOME=$SCRATCH/namespace-home/.cache
    mkdir -p "$HOME"

    # Controls: the hiding works, or the checks below prove nothing.
    if "$BUILD/src/app/pilotedit" --version >/dev/null 2>&1; then
        fail "the system's Qt is not hidden: the build tree's program still starts"
    fi
    [ -z "$(fc-list 'Nimbus Sans')" ] || fail "the system's Nimbus Sans is not hidden"

    local version
    if version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" --version 2>&1); then
        [ "$version" = "pilotedit $VERSION" ] || fail "--version printed '$version'"
    else
        fail "--version without the system's Qt: $version"
    fi

    check_edit_and_save
    check_wayland
}

# Under Xvfb: open a save named on the command line, take the next rank,
# type a kills count and press Save File; then OK ends the program.
check_edit_and_save() {
    local saves="$SCRATCH/saves here" pid main status
    mkdir -p "$saves"
    make_save "$saves/PILOT.IFF"
    cp "$saves/PILOT.IFF" "$SCRATCH/original.iff"
    start_xvfb
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" "$saves/PILOT.IFF" >"$SCRATCH/x11.log" 2>&1 &
    pid=$!
    if ! wait_for window_shown "$pid"; then
        fail "no window without the system's Qt: $(cat "$SCRATCH/x11.log")"
        kill "$pid" "$XVFB_PID" 2>/dev/null || true
        return
    fi
    main=$(window_of "$pid")
    sleep 0.5
    grep -qF "$DIR/share/pilotedit/fonts/NimbusSans-Regular.otf" "/proc/$pid/maps" ||
        fail "the window does not draw with the bundled Nimbus Sans"
    xdotool windowfocus --sync "$main"
    sleep 0.3
    edit_by_keyboard
    if wait_for test -f "$saves/PILOT.BKP"; then
        sleep 0.5
        local problems
        problems=$(saved_edit_problems "$SCRATCH/original.iff" "$saves/PILOT.IFF" "$saves/PILOT.BKP")
        [ -z "$problems" ] || fail "Save File: $problems"
    else
        fail "Save File wrote no backup"
    fi
    # "OK" follows "Save File".
    key Tab
    key space
    wait_for ended "$pid" || { fail "OK did not end the program"; kill "$pid" 2>/dev/null || true; }
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$SCRATCH/x11.log")"
    kill "$XVFB_PID" 2>/dev/null || true
}

# On weston: the window's surface gets a buffer, drawn through the bundled
# Wayland platform plugin and its xdg-shell integration.
check_wayland() {
    local runtime=$SCRATCH/runtime pid weston
    mkdir -m 700 "$runtime"
    make_save "$SCRATCH/wayland.iff"
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --idle-time=0 \
        --socket=pilotedit-check >"$SCRATCH/weston.log" 2>&1 &
    weston=$!
    if ! wait_for test -S "$runtime/pilotedit-check"; then
        fail "weston did not start: $(cat "$SCRATCH/weston.log")"
        kill "$weston" 2>/dev/null || true
        return
    fi
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pilotedit-check QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=client "$BIN" "$SCRATCH/wayland.iff" >"$SCRATCH/wayland.log" 2>&1 &
    pid=$!
    if wait_for grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$SCRATCH/wayland.log"; then
        for plugin in platforms/libqwayland-generic.so wayland-shell-integration/libxdg-shell.so; do
            grep -qF "$DIR/plugins/$plugin" "/proc/$pid/maps" || fail "$plugin was not loaded from the bundle"
        done
    else
        fail "no window on Wayland: $(grep -v '^\[' "$SCRATCH/wayland.log" | tail -n 20)"
    fi
    kill "$pid" "$weston" 2>/dev/null || true
    wait "$pid" "$weston" 2>/dev/null || true
}

# install.sh adds the menu entry and icons to a HOME that has other
# programs' entries and icons; --uninstall takes exactly those away again.
check_install_script() {
    local home=$SCRATCH/home data entry
    data=$home/.local/share
    entry=$data/applications/$APP_ID.desktop
    mkdir -p "$data/applications" "$data/icons/hicolor/32x32/apps"
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$data/applications/other.desktop"
    cp "$DIR/share/icons/hicolor/32x32/apps/$APP_ID.png" "$data/icons/hicolor/32x32/apps/other.png"
    snapshot() {
        (cd "$home" && find . -printf '%p %y %m\n' | sort && find . -type f -exec md5sum {} + | sort)
    }
    local before
    before=$(snapshot)

    env -u XDG_DATA_HOME HOME="$home" "$DIR/install.sh" >"$SCRATCH/install.log" 2>&1 ||
        fail "install.sh: $(cat "$SCRATCH/install.log")"
    if [ -f "$entry" ]; then
        local out
        out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
        if grep -v ': hint: ' <<<"$out" | grep -q .; then fail "desktop-file-validate: $out"; fi
        grep -qxF "Exec=\"$DIR/bin/pilotedit\" %f" "$entry" ||
            fail "the entry does not start the unpacked program: $(grep '^Exec=' "$entry")"
    else
        fail "install.sh wrote no $entry"
    fi
    for size in 32 64 128 256; do
        cmp -s "$DIR/share/icons/hicolor/${size}x$size/apps/$APP_ID.png" \
            "$data/icons/hicolor/${size}x$size/apps/$APP_ID.png" || fail "install.sh did not install the $size px icon"
    done

    env -u XDG_DATA_HOME HOME="$home" "$DIR/install.sh" --uninstall >>"$SCRATCH/install.log" 2>&1 ||
        fail "install.sh --uninstall: $(cat "$SCRATCH/install.log")"
    local after
    after=$(snapshot)
    [ "$before" = "$after" ] || fail "install.sh --uninstall left HOME changed: $(diff <(echo "$before") <(echo "$after"))"
}

if [ "${1:-}" = --hidden ]; then
    # The part inside the mount namespace, called by the part below.
    BUILD=$2 DIR=$3 SCRATCH=$4 VERSION=$5
    BIN=$DIR/bin/pilotedit
    check_with_system_qt_hidden
    exit "$((failures > 0))"
fi

ensure_packages xvfb xdotool weston fontconfig desktop-file-utils
BUILD=${1:-$ROOT/build-bundle}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

"$ROOT/scripts/bundle.sh" "$BUILD" >"$SCRATCH/bundle.log" 2>&1 ||
    { cat "$SCRATCH/bundle.log" >&2; echo "FAIL: scripts/bundle.sh" >&2; exit 1; }
grep -E '^(Newest|Size)' "$SCRATCH/bundle.log"
ARCHIVE=$(tail -n 1 "$SCRATCH/bundle.log")
NAME=$(basename "$ARCHIVE" "-$(uname -m).tar.gz")
VERSION=${NAME#pilotedit-}
echo "Built $ARCHIVE"

[ "$(tar -tzf "$ARCHIVE" | cut -d/ -f1 | sort -u)" = "$NAME" ] || fail "the archive holds more than the folder $NAME/"
mkdir "$SCRATCH/un packed"
tar -C "$SCRATCH/un packed" -xzf "$ARCHIVE"
DIR=$SCRATCH/un\ packed/$NAME
BIN=$DIR/bin/pilotedit

for lib in libc.so.6 libstdc++.so.6 libGL.so.1 libEGL.so.1 libX11.so.6 libxcb.so.1 libfontconfig.so.1 libfreetype.so.6; do
    [ ! -e "$DIR/lib/$lib" ] || fail "the bundle carries $lib, which must come from the system"
done
for file in share/licenses/common-licenses/LGPL-3 share/licenses/libqt6core6/copyright \
    share/licenses/fonts-urw-base35/copyright "share/metainfo/$APP_ID.metainfo.xml"; do
    [ -f "$DIR/$file" ] || fail "the bundle lacks $file"
done

check_loaded_from_bundle
check_install_script
unshare -m "$0" --hidden "$BUILD" "$DIR" "$SCRATCH" "$VERSION" || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
    echo "Bundle checks: $failures failed" >&2
    exit 1
fi
echo "Bundle checks passed"
