#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over our sources (src,
# tests, fuzz), using the compile commands of build-asan. Any warning in our
# code fails the run. Which headers are ours is .clang-tidy's
# HeaderFilterRegex alone, so clangd and a plain clang-tidy run agree.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/deps.sh"
. "$ROOT/scripts/asan-common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
# Generated headers (moc, ui) must exist before the sources are checked.
build_asan_tree

mapfile -t files < <(python3 - "$ASAN_BUILD/compile_commands.json" "$ROOT" <<'PY'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2]
ours = [os.path.join(root, d) + os.sep for d in ("src", "tests", "fuzz")]
files = {e["file"] for e in json.load(open(commands))}
print("\n".join(sorted(f for f in files if any(f.startswith(d) for d in ours))))
PY
)
[ ${#files[@]} -gt 0 ] || { echo "clang-tidy: no sources found"; exit 1; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" \
    | xargs -P2 -n1 clang-tidy -p "$ASAN_BUILD" --quiet >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' "$log" || true
    echo "clang-tidy: FAILED"
    exit 1
fi
echo "clang-tidy: ${#files[@]} files, no warning"
