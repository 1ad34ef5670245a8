# Sourced by the scripts that pack a release (scripts/build-windows.sh,
# scripts/bundle.sh): archives whose bytes depend only on the files packed.
# Entries in a fixed order, all dated SOURCE_DATE_EPOCH, owned by root,
# with permissions that do not follow the packer's umask, and compressed
# without a name or time in the header.

# The time a build stands for: SOURCE_DATE_EPOCH as given (scripts/release.sh
# takes it from the commit), else the time of the last commit, else now.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

# Owner, group and "others" read what the owner reads; every folder and
# every program is searchable or runnable by all; nobody but the owner writes.
ARCHIVE_MODE='u+rwX,go=rX'

# write_tar_gz DIR NAME ARCHIVE: DIR/NAME and everything in it, as ARCHIVE.
write_tar_gz() {
    LC_ALL=C tar -C "$1" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mode="$ARCHIVE_MODE" --mtime="@$SOURCE_DATE_EPOCH" -cf - "$2" | gzip -9 -n >"$3"
}

# write_zip DIR NAME ARCHIVE: DIR/NAME and everything in it, as ARCHIVE.
# -X leaves out the owner and the extra time fields; a zip keeps local
# times, so the dates are written as UTC.
write_zip() {
    local dir=$1 name=$2 zip
    zip=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
    rm -f "$zip"
    chmod -R "$ARCHIVE_MODE" "$dir/$name"
    find "$dir/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$dir" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$zip" -@)
}
