#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what a desktop reads (the validators),
# then starts the installed game away from the source tree and sees that it found its assets.
#   install-test.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/../support/missing-tool.sh"
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

id=io.slicework.Slicework
for f in bin/slicework share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
  share/icons/hicolor/256x256/apps/$id.png share/slicework/scenes/game.json; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
grep -qx 'Categories=Game;Simulation;' "$prefix/share/applications/$id.desktop"

missing=()
command -v desktop-file-validate >/dev/null || missing+=(desktop-file-utils)
command -v appstreamcli >/dev/null || missing+=(appstream)
if [ ${#missing[@]} -eq 0 ]; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
fi

# Moved, so nothing but the prefix can serve the assets; run from elsewhere.
mv "$prefix" "$root/moved"
cd "$root"
"$root/moved/bin/slicework" --headless --seconds 2 --data-dir "$root/data" \
  --summary "$root/summary.json" 2>"$root/log"
grep -qF "Assets from $root/moved/share/slicework" "$root/log" || { cat "$root/log" >&2; exit 1; }
grep -q 'Scene 1 loaded from game.json' "$root/log" || { cat "$root/log" >&2; exit 1; }
grep -q '"errors_logged": 0' "$root/summary.json" || { cat "$root/log" >&2; exit 1; }

if [ ${#missing[@]} -ne 0 ]; then
  missing_tool "validators not run: install ${missing[*]} (./run.sh test does)"
fi
echo "installed, validated and started from $root/moved"
