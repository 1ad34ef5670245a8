#!/usr/bin/env bash
# Runs the save suite's case-insensitive disk case on a real one: a small
# exFAT image (the file system of the sticks and SD cards players carry
# saves on) on a loop device, mounted through FUSE.
#
#   run_case_insensitive_disk.sh TESTSAVEFILE
#
# Exits 77 (skipped) where no such disk can be mounted: not root, a tool
# missing, no loop device or no FUSE. The disk is always unmounted and its
# loop device detached.
set -uo pipefail

BIN=$(readlink -f "$1")

skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" = 0 ] || skip "mounting a disk image needs root"
for tool in truncate mkfs.exfat losetup mount.exfat-fuse mountpoint umount; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -c /dev/fuse ] || skip "no /dev/fuse"

WORK=$(mktemp -d) || exit 1
DISK=$WORK/disk
DEVICE=
cleanup() {
    if mountpoint -q "$DISK"; then
        umount "$DISK" || umount -l "$DISK"
    fi
    # A device still busy is detached as soon as its last user lets go.
    [ -n "$DEVICE" ] && losetup -d "$DEVICE"
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

truncate -s 16M "$WORK/disk.img" || exit 1
mkfs.exfat "$WORK/disk.img" >/dev/null || skip "mkfs.exfat could not make the image"
if ! DEVICE=$(losetup -f --show "$WORK/disk.img" 2>&1); then
    reason=$DEVICE
    DEVICE=
    skip "no loop device: $reason"
fi
mkdir "$DISK"
mount.exfat-fuse "$DEVICE" "$DISK" || skip "cannot mount exFAT through FUSE"

# doctest passes when the filter matches nothing: make sure the case ran.
OUTPUT=$(PILOTEDIT_CASE_INSENSITIVE_DIR="$DISK" "$BIN" --no-skip \
    --test-case="on a case-insensitive disk*" 2>&1)
STATUS=$?
echo "$OUTPUT"
if [ "$STATUS" = 0 ] && ! grep -q "test cases: *1 | *1 passed" <<<"$OUTPUT"; then
    echo "FAIL: the case-insensitive disk case did not run"
    exit 1
fi
exit "$STATUS"
