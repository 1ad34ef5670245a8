#!/usr/bin/env bash
# Builds the portable pilotedit for SteamOS and other distributions: a
# Release build in build-bundle/ installed as one folder with its own Qt
# (cmake/Bundle.cmake), the licences of everything bundled, packed as
# build-bundle/pilotedit-<version>-<arch>.tar.gz. Prints the newest glibc,
# libstdc++ and libgcc_s symbol versions that the bundled files need from
# the system, and the archive's path last.
#
#   ./scripts/bundle.sh [BUILD_DIR]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/archive.sh"

BUILD=${1:-$ROOT/build-bundle}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac

ensure_packages "${BUILD_PACKAGES[@]}" "${BUNDLE_PACKAGES[@]}"
build_tree "$BUILD" -DCMAKE_BUILD_TYPE=Release -DPILOTEDIT_BUILD_TESTS=OFF -DPILOTEDIT_BUNDLE=ON

version=$("$BUILD/src/app/pilotedit" --version)
NAME=pilotedit-${version#pilotedit }
ARCHIVE=$BUILD/$NAME-$(uname -m).tar.gz
STAGE=$BUILD/stage
DIR=$STAGE/$NAME
rm -rf "$STAGE"
cmake --install "$BUILD" --prefix "$DIR" --strip >"$BUILD/install.log" ||
    { cat "$BUILD/install.log" >&2; exit 1; }

# Licences: the Debian copyright file of each package a bundled file comes
# from (bundle-sources.txt, written by the install), and the licence texts
# they point to in /usr/share/common-licenses, Qt's LGPL-3 among them.
LICENSES=$DIR/share/licenses
mapfile -t sources <"$BUILD/bundle-sources.txt"
# dpkg knows each file by the path it was packaged under, /lib or /usr/lib
# (the same folder here), so ask for both in one query.
queries=()
for file in "${sources[@]}"; do
    case $file in /usr/*) queries+=("$file" "${file#/usr}") ;; *) queries+=("$file" "/usr$file") ;; esac
done
owners=$(dpkg-query -S "${queries[@]}" 2>/dev/null || true)
owned=$(sed 's/^.*: //; s|^/usr/|/|' <<<"$owners")
for file in "${sources[@]}"; do
    if ! grep -qxF "${file#/usr}" <<<"$owned"; then
        echo "bundle.sh: no Debian package owns $file" >&2
        exit 1
    fi
done
packages=$(cut -d: -f1 <<<"$owners" | sort -u)
for package in $packages; do
    install -D -m 644 "/usr/share/doc/$package/copyright" "$LICENSES/$package/copyright"
done
mkdir -p "$LICENSES/common-licenses"
grep -ohE '/usr/share/common-licenses/[A-Za-z0-9+_-]+(\.[A-Za-z0-9+_-]+)*' "$LICENSES"/*/copyright |
    sort -u | while IFS= read -r text; do
        [ -f "$text" ] || continue
        target=$(readlink -f "$text")
        # GPL stays a link to GPL-3 and LGPL to LGPL-3, as on the system.
        if [ "$target" != "$text" ] && [ "$(dirname "$target")" = /usr/share/common-licenses ]; then
            cp "$target" "$LICENSES/common-licenses/"
            ln -sf "$(basename "$target")" "$LICENSES/common-licenses/$(basename "$text")"
        else
            cp -L "$text" "$LICENSES/common-licenses/"
        fi
    done
# One copy of each text: the packages built from one source (Qt's, xcb's,
# Wayland's) carry the same copyright file, so each further copy becomes a
# relative link to the first.
(cd "$LICENSES" && find . -type f | sort | xargs -d '\n' sha256sum) | sort -s -k1,1 |
    while read -r sum file; do
        if [ "$sum" = "${kept_sum:-}" ] && cmp -s "$LICENSES/$kept" "$LICENSES/$file"; then
            ln -sfr "$LICENSES/$kept" "$LICENSES/$file"
        else
            kept_sum=$sum kept=$file
        fi
    done
[ -f "$LICENSES/common-licenses/LGPL-3" ] || { echo "bundle.sh: Qt's LGPL-3 text is missing" >&2; exit 1; }
if [ -f "$ROOT/LICENSE" ]; then
    install -D -m 644 "$ROOT/LICENSE" "$LICENSES/pilotedit/LICENSE"
else
    echo "bundle.sh: warning: pilotedit has no LICENSE file, so the bundle carries no licence of its own" >&2
fi

# The C and C++ runtimes come from the system. The newest symbol version
# any bundled file needs from each must be one that Debian 12 has (glibc
# 2.36, libstdc++ and libgcc_s of GCC 12), so that every distribution as
# new as that can run the bundle.
elf_files=()
while IFS= read -r -d '' file; do
    if readelf -h "$file" >/dev/null 2>&1; then elf_files+=("$file"); fi
done < <(find "$DIR" -type f -print0)
# One line "GLIBC_2.35 lib/libQt6Core.so.6.4.2" for each version a file needs.
needs=$(for file in "${elf_files[@]}"; do
    readelf -V --wide "$file" | grep -oE 'Name: (GLIBC|GLIBCXX|CXXABI|GCC)_[0-9.]+' | cut -d' ' -f2 |
        sed "s|\$| ${file#"$DIR"/}|"
done)
too_new=0
for limit in GLIBC_2.36 GLIBCXX_3.4.30 CXXABI_1.3.13 GCC_12.0.0; do
    prefix=${limit%_*}
    newest=$(grep "^${prefix}_" <<<"$needs" | sort -V -k1,1 | tail -n 1)
    echo "Newest $prefix needed: ${newest:-none}; Debian 12 has $limit"
    if [ "$(printf '%s\n' "${newest%% *}" "$limit" | sort -V | tail -n 1)" != "$limit" ]; then
        echo "bundle.sh: ${newest#* } needs ${newest%% *}, newer than $limit" >&2
        too_new=1
    fi
done
[ "$too_new" = 0 ] || exit 1

write_tar_gz "$STAGE" "$NAME" "$ARCHIVE"
echo "Size: $(du -k "$ARCHIVE" | cut -f1) kB packed, $(du -sk "$DIR" | cut -f1) kB unpacked"
echo "$ARCHIVE"
