#!/usr/bin/env bash
# Builds the portable bundle (scripts/bundle.sh), unpacks it into a folder
# whose path has a space, and proves it self-contained:
# - with the system's Qt installed, a loader trace (LD_DEBUG=libs) and the
#   files the running program maps show no Qt library or plugin, and none
#   of the bundled libraries, taken from the system;
# - in a mount namespace where the system's Qt libraries, its plugin folder
#   and its Nimbus Sans are hidden, and libSM, libICE, libuuid and
#   libgpg-error are gone as on a desktop without them, --version works
#   without a display; under Xvfb the program opens a save named on its
#   command line, draws with the bundled font, and Save File writes the
#   edit with its backup; and on a Wayland compositor (weston) the window
#   comes up through the bundled Wayland plugins;
# - install.sh, then install.sh --uninstall, leave a HOME as it was (a new
#   HOME without ~/.local as well), and the menu entry it installs passes
#   desktop-file-validate; where libOpenGL or libX11-xcb is gone, install.sh
#   names the missing library and its packages, and leaves HOME as it was;
# - the folder leaves to the system only libraries that install.sh knows
#   the packages of, and holds one copy of each licence text.
#
#   ./scripts/check-bundle.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/tests/e2e/save_fixture.sh"
. "$ROOT/tests/support/x_session.sh"

APP_ID=io.github.pilotedit.pilotedit
# Libraries a desktop may lack, which the folder carries: the X11 plugin's
# session management (libSM, libICE and libSM's libuuid) and libgcrypt's
# libgpg-error, which Debian 13 no longer installs everywhere.
MAY_LACK=(libSM.so.6 libICE.so.6 libuuid.so.1 libgpg-error.so.0)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A private X server (tests/support/x_session.sh), DISPLAY pointed at it.
start_xvfb() {
    x_server_up 1024x768x24 || exit 1
}

# Takes the system's copies of the libraries named out of this mount
# namespace, as on a system without their packages: the folder holding
# each gets an overlay with whiteouts in place of the soname and its file.
remove_system_libraries() { # soname...
    local tmp name found file dir out
    tmp=$(mktemp -d "$SCRATCH/removed.XXXXXX")
    mount -t tmpfs tmpfs "$tmp"
    local -A dirs=()
    for name in "$@"; do
        for found in "/usr/lib/x86_64-linux-gnu/$name" "/lib/x86_64-linux-gnu/$name" \
            $(ldconfig -p | awk -v name="$name" '$1 == name && /x86-64/ { print $NF }'); do
            [ -e "$found" ] || continue
            for file in "$found" "$(readlink -f "$found")"; do
                dir=$(readlink -f "$(dirname "$file")")
                mkdir -p "$tmp/upper$dir" "$tmp/work$dir"
                [ -e "$tmp/upper$dir/$(basename "$file")" ] || mknod "$tmp/upper$dir/$(basename "$file")" c 0 0
                dirs[$dir]=1
            done
        done
    done
    for dir in "${!dirs[@]}"; do
        mount -t overlay overlay -o "lowerdir=$dir,upperdir=$tmp/upper$dir,workdir=$tmp/work$dir" "$dir"
    done
    # Control: the loader, asked for each, finds nothing.
    for name in "$@"; do
        out=$(env -u LD_LIBRARY_PATH LD_PRELOAD="$name" /usr/bin/true 2>&1)
        case $out in
        *"cannot open shared object file"*) ;;
        *) fail "the system's $name is still there" ;;
        esac
    done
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
    if poll window_shown "$pid"; then
        mapped_files "$pid" >"$SCRATCH/maps"
    else
        fail "the bundled program showed no window: $(cat "$SCRATCH/trace.log")"
        : >"$SCRATCH/maps"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    x_session_down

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
# Sans, without the libraries a desktop may lack: the program as a player
# on another distribution would run it.
check_with_system_qt_hidden() {
    local empty_file=$SCRATCH/empty empty_dir=$SCRATCH/empty.d file dir
    # Xvfb needs libgpg-error itself. The overlays go first: they would
    # show again the files hidden below.
    start_xvfb
    remove_system_libraries "${MAY_LACK[@]}"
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

    # Controls: the hiding works, or the checks below prove nothing. The
    # build tree's window, which takes the system's Qt, cannot load.
    local control
    control=$(timeout 10 env QT_QPA_PLATFORM=offscreen "$BUILD/src/app/pilotedit" 2>&1 >/dev/null || true)
    case $control in
    *"the window cannot be loaded"*) ;;
    *) fail "the system's Qt is not hidden: the build tree's window still loads ($control)" ;;
    esac
    [ -z "$(fc-list 'Nimbus Sans')" ] || fail "the system's Nimbus Sans is not hidden"

    local version
    if version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" --version 2>&1); then
        [ "$version" = "pilotedit $VERSION" ] || fail "--version printed '$version'"
    else
        fail "--version without the system's Qt: $version"
    fi

    check_edit_and_save
    check_wayland
    x_session_down
}

# Under Xvfb: open a save named on the command line, take the next rank,
# type a kills count and press Save File; then OK ends the program.
check_edit_and_save() {
    local saves="$SCRATCH/saves here" pid main status
    mkdir -p "$saves"
    make_save "$saves/PILOT.IFF"
    cp "$saves/PILOT.IFF" "$SCRATCH/original.iff"
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN" "$saves/PILOT.IFF" >"$SCRATCH/x11.log" 2>&1 &
    pid=$!
    if ! poll window_shown "$pid"; then
        fail "no window without the system's Qt and ${MAY_LACK[*]}: $(cat "$SCRATCH/x11.log")"
        kill "$pid" 2>/dev/null || true
        return
    fi
    main=$(window_of "$pid")
    sleep 0.5
    grep -qF "$DIR/share/pilotedit/fonts/NimbusSans-Regular.otf" "/proc/$pid/maps" ||
        fail "the window does not draw with the bundled Nimbus Sans"
    local name
    for name in "${MAY_LACK[@]}"; do
        grep -qF "$(readlink -f "$DIR/lib/$name")" "/proc/$pid/maps" || fail "the window runs without loading $name"
    done
    xdotool windowfocus --sync "$main"
    sleep 0.3
    edit_by_keyboard
    if poll test -f "$saves/PILOT.BKP"; then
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
    poll ended "$pid" || { fail "OK did not end the program"; kill "$pid" 2>/dev/null || true; }
    status=0
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$SCRATCH/x11.log")"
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
    if ! poll test -S "$runtime/pilotedit-check"; then
        fail "weston did not start: $(cat "$SCRATCH/weston.log")"
        kill "$weston" 2>/dev/null || true
        return
    fi
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pilotedit-check QT_QPA_PLATFORM=wayland \
        WAYLAND_DEBUG=client "$BIN" "$SCRATCH/wayland.iff" >"$SCRATCH/wayland.log" 2>&1 &
    pid=$!
    if poll grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$SCRATCH/wayland.log"; then
        for plugin in platforms/libqwayland-generic.so wayland-shell-integration/libxdg-shell.so; do
            grep -qF "$DIR/plugins/$plugin" "/proc/$pid/maps" || fail "$plugin was not loaded from the bundle"
        done
    else
        fail "no window on Wayland: $(grep -v '^\[' "$SCRATCH/wayland.log" | tail -n 20)"
    fi
    kill "$pid" "$weston" 2>/dev/null || true
    wait "$pid" "$weston" 2>/dev/null || true
}

snapshot() { # folder: its files, their kinds, modes and contents
    (cd "$1" && find . -printf '%p %y %m\n' | sort && find . -type f -exec md5sum {} + | sort)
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
    local before
    before=$(snapshot "$home")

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
    after=$(snapshot "$home")
    [ "$before" = "$after" ] || fail "install.sh --uninstall left HOME changed: $(diff <(echo "$before") <(echo "$after"))"
}

# In a new HOME, without ~/.local, install.sh run twice and then
# --uninstall leave HOME empty again: the folders it made go as well.
check_install_in_new_home() {
    local home=$SCRATCH/new-home run
    mkdir "$home"
    for run in "" "" --uninstall; do
        env -u XDG_DATA_HOME HOME="$home" "$DIR/install.sh" ${run:+"$run"} >>"$SCRATCH/install.log" 2>&1 ||
            fail "install.sh $run in a new HOME: $(cat "$SCRATCH/install.log")"
    done
    [ -z "$(ls -A "$home")" ] || fail "install.sh --uninstall left in a new HOME: $(find "$home" -mindepth 1)"
}

# install.sh, in a mount namespace without the library named, fails, says
# each line given, and leaves a HOME with other programs' entries as it was.
check_install_refused() { # soname line...
    local name=$1 home=$SCRATCH/refused-home out status=0 before line
    shift
    rm -rf "$home"
    mkdir -p "$home/.local/share/applications"
    printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$home/.local/share/applications/other.desktop"
    before=$(snapshot "$home")
    out=$(unshare -m "$0" --without "$SCRATCH" "$name" -- \
        env -u XDG_DATA_HOME HOME="$home" "$DIR/install.sh" 2>&1) || status=$?
    [ "$status" != 0 ] || fail "install.sh installed without $name: $out"
    for line in "$@"; do
        grep -qxF -- "$line" <<<"$out" || fail "install.sh without $name does not say '$line': $out"
    done
    [ "$(snapshot "$home")" = "$before" ] || fail "install.sh without $name changed HOME: $(find "$home")"
}

# Without libOpenGL, which Qt's GUI library needs, the window cannot load;
# without libX11-xcb, the X11 plugin. --version works either way, so
# install.sh asks the loader and names the package.
check_install_without_libraries() {
    local name message
    for name in libOpenGL.so.0 libX11-xcb.so.1; do
        unshare -m "$0" --without "$SCRATCH" "$name" -- env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --version \
            >/dev/null 2>&1 || fail "--version needs $name: the command line should load no toolkit"
    done
    # The window says so when it cannot load its Qt.
    if message=$(unshare -m "$0" --without "$SCRATCH" libOpenGL.so.0 -- \
        env -u WAYLAND_DISPLAY DISPLAY=:0 "$BIN" 2>&1); then
        fail "the window started without libOpenGL.so.0"
    fi
    case $message in
    "pilotedit: the window cannot be loaded: "*"libOpenGL.so.0: cannot open shared object file"*) ;;
    *) fail "without libOpenGL.so.0 the window says: $message" ;;
    esac
    check_install_refused libOpenGL.so.0 "    libOpenGL.so.0 => not found" \
        "    libOpenGL.so.0: Debian/Ubuntu libopengl0, Fedora libglvnd-opengl, Arch libglvnd"
    check_install_refused libX11-xcb.so.1 "    libX11-xcb.so.1 => not found" \
        "    libX11-xcb.so.1: Debian/Ubuntu libx11-xcb1, Fedora libX11-xcb, Arch libx11"
}

# Each library that a bundled file needs and the folder lacks is one
# install.sh can name the packages of.
check_system_libraries_known() {
    local known name
    known=$(sed -n "/^PACKAGES='/,/^'/p" "$DIR/install.sh" | awk 'NF == 4 { print $1 }')
    [ -n "$known" ] || fail "install.sh lists no packages"
    while IFS= read -r name; do
        [ -e "$DIR/lib/$name" ] || grep -qxF "$name" <<<"$known" ||
            fail "the folder leaves $name to the system, and install.sh cannot name its package"
    done < <({ readelf -d "$DIR/bin/pilotedit" && find "$DIR/lib" "$DIR/plugins" -type f -exec readelf -d {} +; } |
        sed -n 's/.*Shared library: \[\(.*\)\]$/\1/p' | sort -u)
}

# share/licenses holds each text once, the further copies as links that
# stay inside it, and a notice for every package a bundled file comes from.
check_licenses() {
    local licenses=$DIR/share/licenses real link target file package copies
    real=$(readlink -f "$licenses")
    copies=$(cd "$licenses" && find . -type f -exec sha256sum {} + | sort | uniq -w64 -D)
    [ -z "$copies" ] || fail "licence texts stored more than once: $copies"
    while IFS= read -r -d '' link; do
        target=$(readlink -f "$link")
        case $target in "$real"/*) [ -f "$target" ] || fail "$link points at nothing" ;;
        *) fail "$link points outside the folder: $target" ;; esac
    done < <(find "$licenses" -type l -print0)
    while IFS= read -r file; do
        # dpkg knows each file under /lib or /usr/lib, and fails for the other.
        package=$({ dpkg-query -S "/usr${file#/usr}" "${file#/usr}" 2>/dev/null || true; } | head -n 1 | cut -d: -f1)
        if [ -z "$package" ]; then
            fail "no Debian package owns the bundled $file"
        elif [ ! -f "$licenses/$package/copyright" ]; then
            fail "no notice for $package, which $file comes from"
        fi
    done <"$BUILD/bundle-sources.txt"
}

if [ "${1:-}" = --without ]; then
    # The command after "--", in this mount namespace without the libraries
    # named before it.
    SCRATCH=$2
    shift 2
    names=()
    while [ "$1" != -- ]; do names+=("$1"); shift; done
    shift
    remove_system_libraries "${names[@]}"
    [ "$failures" = 0 ] || exit 1
    exec "$@"
fi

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

for lib in libc.so.6 libstdc++.so.6 libOpenGL.so.0 libGL.so.1 libGLX.so.0 libEGL.so.1 libGLdispatch.so.0 \
    libX11.so.6 libX11-xcb.so.1 libxcb.so.1 libwayland-client.so.0 libfontconfig.so.1 libfreetype.so.6 \
    libharfbuzz.so.0; do
    [ ! -e "$DIR/lib/$lib" ] || fail "the bundle carries $lib, which must come from the system"
done
for lib in "${MAY_LACK[@]}"; do
    [ -e "$DIR/lib/$lib" ] || fail "the bundle lacks $lib, which a desktop may not have"
done
for file in share/licenses/common-licenses/LGPL-3 share/licenses/libqt6core6/copyright \
    share/licenses/fonts-urw-base35/copyright "share/metainfo/$APP_ID.metainfo.xml"; do
    [ -f "$DIR/$file" ] || fail "the bundle lacks $file"
done

check_system_libraries_known
check_licenses
check_loaded_from_bundle
check_install_script
check_install_in_new_home
check_install_without_libraries
unshare -m "$0" --hidden "$BUILD" "$DIR" "$SCRATCH" "$VERSION" || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
    echo "Bundle checks: $failures failed" >&2
    exit 1
fi
echo "Bundle checks passed"
