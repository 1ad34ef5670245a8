# Sourced by the set-up scripts: installs the Debian packages that are
# missing, and only those. Uses sudo when not run as root; without either,
# prints the command an administrator should run and stops.
# Prints the packages named that are not installed, one a line.
missing_packages() {
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
            echo "$pkg"
        fi
    done
}

ensure_packages() {
    local missing=()
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            {
                echo "These Debian packages are missing: ${missing[*]}"
                echo "Installing them needs root. Ask an administrator to run:"
                echo
                echo "    apt-get install --no-install-recommends ${missing[*]}"
                echo
                echo "and then run $(basename "$0") again."
            } >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    # On a fresh machine another apt (unattended upgrades) often holds the
    # package lock: wait for it rather than fail. sudo resets the
    # environment, so the settings for apt go through env.
    local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C
               apt-get -o DPkg::Lock::Timeout=600)
    apt_update "${apt[@]}"
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

# Runs "$@ update". The lock timeout does not cover the lock of the package
# lists, which a background update may hold, so a failure on that lock is
# tried again for up to ten minutes.
apt_update() {
    local out status tries=0
    while :; do
        status=0
        out=$("$@" update 2>&1) || status=$?
        printf '%s\n' "$out"
        [ "$status" -eq 0 ] && return 0
        if ! grep -q 'Could not get lock' <<<"$out" || [ $((tries += 1)) -ge 60 ]; then
            return "$status"
        fi
        echo "Another apt is updating the package lists; trying again in 10 s"
        sleep 10
    done
}

# What a plain build needs.
# libxcb1-dev: the window keeps itself off the task bar on X11.
# libfontconfig-dev: the font configuration is read while Qt starts.
# fonts-urw-base35: Nimbus Sans, the narrow 8-point face the window is
# laid out for.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev fonts-urw-base35)

# What the suites need beyond the build: doctest for the toolkit-free
# suites; exFAT tools to test saving on a case-insensitive disk.
TEST_PACKAGES=(doctest-dev exfatprogs exfat-fuse)

# What the end-to-end tests drive the real program with: a private X
# server, a real window manager and its session bus, and the tools that
# press keys and read what the window manager decided; weston and Qt's
# Wayland plugin for the Wayland smoke test.
DESKTOP_TEST_PACKAGES=(xvfb xauth xdotool x11-utils wmctrl openbox dbus weston qt6-wayland)
# GNOME's and KDE's Wayland compositors, for the many starts of
# scripts/check-wayland.sh (mutter in scripts/check-all.sh, KWin by hand).
MUTTER_TEST_PACKAGES=(mutter)
KWIN_TEST_PACKAGES=(kwin-wayland)

# Makes the locales named (de_DE.UTF-8 ...) where they are missing: Wine
# takes a program's user locale and its file names' encoding from them.
ensure_locales() {
    local missing=() name
    for name in "$@"; do
        locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" || missing+=("$name")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    ensure_packages locales
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    for name in "${missing[@]}"; do
        "${sudo[@]}" sed -i "s/^# *\($name .*\)/\1/" /etc/locale.gen
        grep -q "^$name " /etc/locale.gen \
            || echo "$name UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    done
    "${sudo[@]}" locale-gen >/dev/null
}

# Configures the tree in $1 with the extra CMake arguments given after it:
# when it has no build.ninja (never configured, or a configure that
# failed), or when a -DNAME=VALUE given differs from its cache.
configure_tree() {
    local dir=$1
    shift
    if [ -f "$dir/build.ninja" ] && cache_has "$dir/CMakeCache.txt" "$@"; then
        return 0
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
}

# Whether the CMake cache in $1 holds every -DNAME=VALUE (or
# -DNAME:TYPE=VALUE) given after it.
cache_has() {
    local cache=$1 arg name value
    shift
    for arg in "$@"; do
        [[ $arg == -D*=* ]] || continue
        name=${arg#-D}
        name=${name%%=*}
        name=${name%%:*}
        value=${arg#*=}
        [ "$(sed -n "s/^$name:[A-Z]*=//p" "$cache" | head -n1)" = "$value" ] || return 1
    done
}

# Configures (once) and builds everything in the tree in $1.
build_tree() {
    configure_tree "$@"
    cmake --build "$1" -j2
}

# The Windows program, cross-built with mingw-w64 (scripts/build-windows.sh).
# zip packs it (scripts/archive.sh).
WINDOWS_BUILD_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools zip)
# Its tests run under Wine; the desktop tests also need the X tools of
# DESKTOP_TEST_PACKAGES, Wine's Tahoma (fonts-wine, a recommendation of
# wine's that --no-install-recommends leaves out) for the dialog font as
# Windows draws it, a screenshot (ImageMagick) and python3 to read it.
WINDOWS_TEST_PACKAGES=(wine wine64 fonts-wine imagemagick python3)

# What the reliability checks need: clang with its sanitizer and libFuzzer
# runtimes, the symbolizer for readable reports, clang-tidy, and Python for
# the fuzz seed corpus.
CHECK_PACKAGES=(clang libclang-rt-14-dev llvm-14 clang-tidy python3)

# What the portable build (scripts/bundle.sh) bundles besides the base Qt
# libraries: the Wayland platform plugin and the desktop portal's
# platform theme.
BUNDLE_PACKAGES=(qt6-wayland qt6-xdgdesktopportal-platformtheme)
