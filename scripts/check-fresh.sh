#!/usr/bin/env bash
# The README's two commands on fresh minimal Debian 12 and Debian 13
# systems, as a newcomer runs them after cloning: no display, a clean
# environment, nothing installed but git, sudo and ca-certificates.
#
#   Debian 12, as a user with sudo: ./scripts/run.sh, then, on the tree it
#     left with its build.ninja removed (as a configure that stopped
#     leaves it), ./scripts/test.sh with the Linux suites only (the host,
#     a Debian 12 system, runs the Windows ones under Wine 8 already, and
#     CI's time is short).
#   Debian 13, as root: ./scripts/test.sh first, then ./scripts/run.sh;
#     then the Debian package given (the one built on Debian 12) installs
#     with apt and its pilotedit runs.
#
# run.sh must build pilotedit and end with the program's one line that
# the window needs a desktop (status 1); test.sh must pass, the Linux
# suites and, on Debian 13, the Windows ones under Wine 10.
#
#   ./scripts/check-fresh.sh [PACKAGE.deb]
#
# Each system is made with debootstrap from the Debian archive the host's
# apt uses, once: its base is kept as a tarball in PILOTEDIT_FRESH_BASES
# (default /var/cache/pilotedit/fresh-bases) and unpacked on later runs.
# The systems are unpacked under PILOTEDIT_FRESH_ROOTS (default /var/tmp)
# and removed afterwards; each step's output stays in a folder there.
# PILOTEDIT_FRESH_SYSTEMS="13" checks one of them only. Needs root (chroot, mounts). Uncommitted changes
# are not part of the commit, so not of the check.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"

DEB=${1:-}
[ -z "$DEB" ] || [ -f "$DEB" ] || { echo "usage: $0 [PACKAGE.deb]" >&2; exit 2; }
case $DEB in "" | /*) ;; *) DEB=$PWD/$DEB ;; esac
[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh: needs root (chroot and bind mounts)" >&2; exit 1; }
SYSTEMS=${PILOTEDIT_FRESH_SYSTEMS:-12 13}
BASES=${PILOTEDIT_FRESH_BASES:-/var/cache/pilotedit/fresh-bases}
ROOTS=${PILOTEDIT_FRESH_ROOTS:-/var/tmp}
ensure_packages debootstrap git

COMMIT=$(git -C "$ROOT" rev-parse HEAD)
if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
    echo "Note: the tree has uncommitted changes; this checks the commit $COMMIT without them"
fi
# The archive the host's apt uses, as Debian 12 writes it or as before.
MIRROR=$(sed -n 's/^URIs: *\([^ ]*\/debian\/\{0,1\}\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
[ -n "$MIRROR" ] || MIRROR=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
MIRROR=${MIRROR:-http://deb.debian.org/debian}

mkdir -p "$BASES" "$ROOTS"
SCRATCH=$(mktemp -d "$ROOTS/pilotedit-fresh.XXXXXX")
# The steps' output stays after the systems are gone.
LOGS=$(mktemp -d "$ROOTS/pilotedit-fresh-logs.XXXXXX")
echo "The steps' output: $LOGS"
# A root folder must be 0755, as on a real system, or no user but root
# reaches anything inside it.
chmod 0755 "$SCRATCH"

# Everything mounted under a folder, deepest first.
mounts_under() { findmnt -rn -o TARGET | grep -F "$1/" | sort -r || true; }

# Ends what still runs inside the systems (each process by its id), then
# unmounts whatever is mounted there and removes them; on success or not.
clean_up() {
    local pid target
    for pid in /proc/[0-9]*; do
        case $(readlink "$pid/root" 2>/dev/null) in "$SCRATCH"/*) kill -9 "${pid#/proc/}" 2>/dev/null || true ;; esac
    done
    for target in $(mounts_under "$SCRATCH"); do umount -l "$target" || true; done
    if [ -n "$(mounts_under "$SCRATCH")" ]; then
        echo "check-fresh.sh: still mounted under $SCRATCH; not removing it" >&2
        return
    fi
    rm -rf --one-file-system "$SCRATCH"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The base system of a Debian suite, made once.
base_of() {
    local suite=$1 tarball=$BASES/$1.tar.gz
    if [ ! -f "$tarball" ]; then
        local start=$SECONDS dir=$SCRATCH/base-$suite
        mkdir -m 0755 "$dir"
        echo "Making the $suite base system with debootstrap from $MIRROR" >&2
        debootstrap --variant=minbase --include=git,sudo,ca-certificates "$suite" "$dir" "$MIRROR" \
            >"$SCRATCH/debootstrap-$suite.log" 2>&1 ||
            { tail -n 30 "$SCRATCH/debootstrap-$suite.log" >&2; echo "FAIL: debootstrap $suite" >&2; exit 1; }
        tar -C "$dir" --numeric-owner -czf "$tarball.part" .
        mv "$tarball.part" "$tarball"
        rm -rf --one-file-system "$dir"
        echo "  the $suite base system: $((SECONDS - start)) s, kept in $tarball" >&2
    fi
    echo "$tarball"
}

# A fresh system from the suite's base in $SCRATCH/SUITE, with what a
# program needs of the host's kernel mounted in it.
SYSTEM=
system_up() {
    local suite=$1 tarball
    tarball=$(base_of "$suite")
    SYSTEM=$SCRATCH/$suite
    mkdir -m 0755 "$SYSTEM"
    tar -C "$SYSTEM" --numeric-owner -xzf "$tarball"
    cp /etc/resolv.conf "$SYSTEM/etc/resolv.conf"
    local dir
    for dir in /proc /sys /dev /dev/pts /dev/shm; do
        mkdir -p "$SYSTEM$dir"
        mount --bind "$dir" "$SYSTEM$dir"
    done
}

# as USER COMMAND: runs the bash command in the system as USER, from the
# clone, in a clean environment with no display.
as() {
    local user=$1 home=/root
    [ "$user" = root ] || home=/home/$user
    chroot "$SYSTEM" /usr/sbin/runuser -u "$user" -- env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8 \
        PILOTEDIT_WERROR="${PILOTEDIT_WERROR:-OFF}" \
        bash -c "cd ~/pilotedit && $2" </dev/null
}

# clone USER: the commit, cloned into the user's home.
clone() {
    local user=$1 home=/root
    [ "$user" = root ] || {
        home=/home/$user
        chroot "$SYSTEM" useradd -m -s /bin/bash "$user"
        echo "$user ALL=(ALL) NOPASSWD: ALL" >"$SYSTEM/etc/sudoers.d/$user"
        chmod 0440 "$SYSTEM/etc/sudoers.d/$user"
    }
    git clone -q --no-checkout "$ROOT" "$SYSTEM$home/pilotedit"
    git -C "$SYSTEM$home/pilotedit" checkout -q --detach "$COMMIT"
    chroot "$SYSTEM" chown -R "$user:" "$home/pilotedit"
}

# step NAME USER COMMAND: runs it as above with its output in a log, and
# prints how long it took; on failure, the log's end, and the gate fails.
step() {
    local name=$1 user=$2 log=$LOGS/$1.log start=$SECONDS status=0
    # In the background, so that a signal ends the gate (and, through
    # clean_up, the step) at once rather than after the step.
    as "$user" "$3" >"$log" 2>&1 &
    wait $! || status=$?
    echo "  $name: status $status, $((SECONDS - start)) s"
    LAST_STATUS=$status
    LAST_LOG=$log
}
fail() {
    tail -n 60 "$LAST_LOG" >&2
    echo "FAIL: $*" >&2
    exit 1
}
# run.sh with no display: pilotedit built, then its one line and status 1.
check_run() {
    step "$1" "$2" './scripts/run.sh 2>&1'
    if [ "$LAST_STATUS" != 1 ] || [ ! -x "$SYSTEM/$3/pilotedit/build/src/app/pilotedit" ] ||
        ! tail -n 1 "$LAST_LOG" | grep -q '^pilotedit: the window needs a desktop'; then
        fail "$1: run.sh did not build pilotedit and end with its line that the window needs a desktop"
    fi
}
check_test() { # name user [environment]
    step "$1" "$2" "${3:-} ./scripts/test.sh"
    [ "$LAST_STATUS" = 0 ] || fail "$1: test.sh failed"
}

debian_12() {
    echo "Debian 12 (bookworm), as a user with sudo"
    system_up bookworm
    clone player
    check_run bookworm-run.sh player home/player
    for pkg in "${TEST_PACKAGES[@]}"; do
        if chroot "$SYSTEM" dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
            fail "run.sh installed $pkg, which only the suites need"
        fi
    done
    # A tree whose configure stopped: a cache and no build.ninja.
    rm "$SYSTEM/home/player/pilotedit/build/build.ninja"
    check_test bookworm-test.sh player PILOTEDIT_WINDOWS_SUITES=0
}

debian_13() {
    echo "Debian 13 (trixie), as root"
    system_up trixie
    clone root
    check_test trixie-test.sh root
    check_run trixie-run.sh root root
    if [ -n "$DEB" ]; then
        cp "$DEB" "$SYSTEM/root/"
        step trixie-deb root "apt-get install -y --no-install-recommends ~/$(basename "$DEB") && pilotedit --version"
        [ "$LAST_STATUS" = 0 ] || fail "the package $(basename "$DEB") on Debian 13"
        tail -n 1 "$LAST_LOG"
    else
        echo "  no package given: its install on Debian 13 not checked"
    fi
}

START=$SECONDS
for release in $SYSTEMS; do "debian_$release"; done
echo "PASS: the README's commands on fresh Debian $SYSTEMS ($((SECONDS - START)) s)"
