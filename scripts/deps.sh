# Sourced by the set-up scripts: installs the Debian packages that are
# missing, and only those. Uses sudo when not run as root.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# What a plain build needs.
# libxcb1-dev: the window keeps itself off the task bar on X11.
# fonts-urw-base35: Nimbus Sans, the narrow 8-point face the window is
# laid out for.
BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-urw-base35)

# Configures (once) and builds the tree in $1 with the compiler and extra
# CMake arguments given after it.
build_tree() {
    local dir=$1
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
    fi
    cmake --build "$dir" -j2
}

# What the reliability checks need: clang with its sanitizer and libFuzzer
# runtimes, the symbolizer for readable reports, clang-tidy, and Python for
# the fuzz seed corpus.
CHECK_PACKAGES=(clang libclang-rt-14-dev llvm-14 clang-tidy python3)

# What the portable build (scripts/bundle.sh) bundles besides the base Qt
# libraries: the Wayland platform plugin and the desktop portal's
# platform theme.
BUNDLE_PACKAGES=(qt6-wayland qt6-xdgdesktopportal-platformtheme)
