#!/usr/bin/env bash
# Checks the desktop integration and the Debian package: validates the
# desktop file and the AppStream metainfo, builds the .deb, checks its
# control fields, documents, lintian's and hardening-check's findings,
# unpacks it into a scratch root and runs the unpacked binary's --version
# with no display. The package is built in BUILD_DIR (build-package by
# default); a tree configured there before keeps its settings, and only
# what changed is built again.
#
#   ./scripts/check-package.sh [BUILD_DIR]
#
# Called from scripts/check-all.sh; runs on its own as well.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
BUILD=${1:-$ROOT/build-package}
case $BUILD in /*) ;; *) BUILD=$PWD/$BUILD ;; esac

# python3-debian reads the copyright file the way Debian's tools do.
# lintian and hardening-check (devscripts) are Debian's own checkers.
ensure_packages desktop-file-utils appstream dpkg-dev file python3-debian lintian devscripts

APP_ID=io.github.pilotedit.pilotedit
DESKTOP=$ROOT/data/$APP_ID.desktop
METAINFO=$ROOT/data/$APP_ID.metainfo.xml
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# desktop-file-validate exits 0 on warnings; only its hints may pass.
validate_desktop() {
    local out
    out=$(desktop-file-validate "$1" 2>&1) || { fail "desktop-file-validate $1"; echo "$out" >&2; return; }
    if grep -v ': hint: ' <<<"$out" | grep -q .; then
        fail "desktop-file-validate $1"
        echo "$out" >&2
    fi
}

validate_desktop "$DESKTOP"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli validate $METAINFO"
grep -q '<project_license>MIT</project_license>' "$METAINFO" || fail "the metainfo names no MIT licence"

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
"$ROOT/scripts/package.sh" "$BUILD" >"$SCRATCH/package.log" 2>&1 ||
    { cat "$SCRATCH/package.log" >&2; echo "FAIL: scripts/package.sh" >&2; exit 1; }
DEB=$(tail -n 1 "$SCRATCH/package.log")
echo "Built $DEB"
mkdir "$SCRATCH/root"
dpkg -x "$DEB" "$SCRATCH/root"

for path in usr/bin/pilotedit usr/libexec/pilotedit/pilotedit-window.so \
            "usr/share/applications/$APP_ID.desktop" \
            "usr/share/metainfo/$APP_ID.metainfo.xml" \
            usr/share/man/man1/pilotedit.1.gz \
            usr/share/doc/pilotedit/copyright; do
    [ -e "$SCRATCH/root/$path" ] || fail "the package lacks /$path"
done
for size in 32 64 128 256; do
    [ -e "$SCRATCH/root/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png" ] ||
        fail "the package lacks the ${size}x${size} icon"
done
[ -e "$SCRATCH/root/usr/share/applications/$APP_ID.desktop" ] &&
    validate_desktop "$SCRATCH/root/usr/share/applications/$APP_ID.desktop"
# The installed metainfo, desktop file and icons agree with each other.
appstreamcli validate-tree --no-net "$SCRATCH/root" || fail "appstreamcli validate-tree"
gzip -t "$SCRATCH/root/usr/share/man/man1/pilotedit.1.gz" 2>/dev/null || fail "the man page is not gzip"

# The licence in machine-readable form: the program is MIT, and the text
# is the one in LICENSE.
COPYRIGHT=$SCRATCH/root/usr/share/doc/pilotedit/copyright
if [ -e "$COPYRIGHT" ]; then
    /usr/bin/python3 - "$COPYRIGHT" "$ROOT/LICENSE" <<'PY' || fail "the copyright file: see above"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
program = copyright.find_files_paragraph("src/app/main.cpp")
assert program is not None and program.license.synopsis == "MIT", "the program is not MIT"
mit = [p.license for p in copyright.all_license_paragraphs() if p.license.synopsis == "MIT"]
licence = open(sys.argv[2], encoding="utf-8").read().split()
assert mit and mit[0].text.split() == licence[licence.index("Permission"):], \
    "the MIT text differs from LICENSE"
PY
fi
# The maintainer is whoever the build tree names, or plainly nobody.
UNSET_MAINTAINER="Not set (see PILOTEDIT_DEB_MAINTAINER)"
maintainer=$(dpkg-deb -f "$DEB" Maintainer)
configured=$(sed -n 's/^PILOTEDIT_DEB_MAINTAINER:STRING=//p' "$BUILD/CMakeCache.txt")
[ "$maintainer" = "$configured" ] || fail "Maintainer names '$maintainer', not '$configured'"
if [ "$maintainer" = "$UNSET_MAINTAINER" ]; then
    echo "Maintainer: unset"
else
    echo "Maintainer: $maintainer"
fi

depends=$(dpkg-deb -f "$DEB" Depends)
for dep in libqt6widgets6 libqt6core6 qt6-qpa-plugins qt6-wayland fonts-urw-base35; do
    grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# The documents are compressed as policy asks (gzip -9 -n: no name, no
# time in the header): the README is the tree's, and the changelog is
# Debian's format, for this version, signed by the maintainer.
DOC=$SCRATCH/root/usr/share/doc/pilotedit
for doc in README.md changelog.Debian; do
    if [ ! -f "$DOC/$doc.gz" ]; then
        fail "the package lacks /usr/share/doc/pilotedit/$doc.gz"
        continue
    fi
    # Bytes 4 to 8: the flags (no FNAME) and the time stamp (zero).
    header=$(od -An -tx1 -j3 -N5 "$DOC/$doc.gz" | tr -d ' \n')
    [ "$header" = 0000000000 ] || fail "$doc.gz carries a name or a time: $header"
done
if [ -f "$DOC/README.md.gz" ]; then
    zcat "$DOC/README.md.gz" | cmp -s - "$ROOT/README.md" || fail "README.md.gz is not the tree's README.md"
fi
if [ -f "$DOC/changelog.Debian.gz" ]; then
    zcat "$DOC/changelog.Debian.gz" >"$SCRATCH/changelog"
    version=$(dpkg-parsechangelog -l "$SCRATCH/changelog" -S Version 2>/dev/null || true)
    [ "$version" = "$(dpkg-deb -f "$DEB" Version)" ] ||
        fail "the changelog's version '$version' is not the package's"
    grep -qE "^ -- $(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$maintainer")  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} \+0000$" \
        "$SCRATCH/changelog" || fail "the changelog is not signed by '$maintainer': $(tail -n 1 "$SCRATCH/changelog")"
fi

# Debian's package checker finds nothing the package does not explain in
# its overrides, but for what an unset maintainer leaves: no address in
# the control file, nor in the changelog's closing line.
lintian=$(lintian -EvIL +pedantic --tag-display-limit 0 "$DEB" 2>/dev/null | grep -v '^N:' || true)
if [ "$maintainer" = "$UNSET_MAINTAINER" ]; then
    lintian=$(grep -vE '^E: pilotedit: malformed-contact Maintainer |^W: pilotedit: syntax-error-in-debian-changelog "(badly formatted trailer line|found eof where expected more change data or trailer)" \[usr/share/doc/pilotedit/changelog\.Debian\.gz:[0-9]+\]$' <<<"$lintian" || true)
fi
[ -z "$lintian" ] || fail "lintian: $lintian"

# Debian's hardening, as hardening-check sees it. Control-flow protection
# is left out: Debian 12's C library starts every program with code that
# carries no CET marking, so no program linked here gets one (nor
# /usr/bin/ls).
hardening-check --nocfprotection "$SCRATCH/root/usr/bin/pilotedit" >"$SCRATCH/hardening" ||
    fail "hardening-check: $(cat "$SCRATCH/hardening")"
# The window module is built with the same flags, _FORTIFY_SOURCE among
# them, yet the compiler turned none of its calls into a checked one, so
# hardening-check finds none to count (lintian reports it as information).
hardening-check --nocfprotection --nofortify "$SCRATCH/root/usr/libexec/pilotedit/pilotedit-window.so" \
    >"$SCRATCH/hardening" || fail "hardening-check: $(cat "$SCRATCH/hardening")"

# --version needs no display, so none is given; the version is the one the
# metainfo announces as the latest release.
want_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$METAINFO" | head -n 1)
if got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
             "$SCRATCH/root/usr/bin/pilotedit" --version 2>&1); then
    [ "$got" = "pilotedit $want_version" ] ||
        fail "--version printed '$got', expected 'pilotedit $want_version'"
    echo "Installed binary: $got"
else
    fail "the installed binary's --version failed: $got"
fi
# The command line loads no toolkit: Qt comes with the window only.
qt=$(env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=libs "$SCRATCH/root/usr/bin/pilotedit" --version 2>&1 >/dev/null |
     grep -o 'libQt6[A-Za-z]*' | sort -u || true)
[ -z "$qt" ] || fail "--version loads $qt"
# The window finds its module where the package puts it.
got=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
          timeout 5 "$SCRATCH/root/usr/bin/pilotedit" 2>&1) || [ $? = 124 ] ||
    fail "the installed window did not start: $got"
if help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
              "$SCRATCH/root/usr/bin/pilotedit" --help 2>&1); then
    grep -q 'FILE' <<<"$help" || fail "--help does not mention FILE: $help"
else
    fail "the installed binary's --help failed: $help"
fi

if [ "$failures" -ne 0 ]; then
    echo "Package checks: $failures failed" >&2
    exit 1
fi
echo "Package checks passed"
