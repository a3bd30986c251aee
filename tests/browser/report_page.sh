#!/usr/bin/env bash
# The economy report page in headless Chromium: a short bot run writes it, the browser loads it
# from disk, every plot must have drawn its data, and a screenshot is kept beside it.
#   report_page.sh SLICEWORK_BINARY CHROMIUM OUT_DIR
set -euo pipefail
. "$(dirname "$0")/../support/missing-tool.sh"
bin=$1 chromium=$2 out=$3
command -v "$chromium" >/dev/null || missing_tool "no Chromium: install chromium (./run.sh test does)"
rm -rf "$out" && mkdir -p "$out"
printf '0 ads off\n' >"$out/script.txt"
"$bin" --headless --data-dir "$out/data" --autoplay greedy --seconds 900 \
  --script "$out/script.txt" --report "$out/report" 2>"$out/run.log"

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars)
# Chromium's sandbox refuses to start as root.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
page="file://$(cd "$out/report" && pwd)/report.html"

dom=$(timeout 120 "$chromium" "${flags[@]}" --user-data-dir="$out/profile-dom" --dump-dom "$page" 2>"$out/chromium.log")
rendered=$(grep -o 'data-rendered="[^"]*"' <<<"$dom" || true)
if [ "$rendered" != 'data-rendered="4/4"' ]; then
  echo "report page: expected every plot drawn, the page says: ${rendered:-nothing}" >&2
  exit 1
fi
timeout 120 "$chromium" "${flags[@]}" --user-data-dir="$out/profile-shot" --window-size=900,2000 \
  --screenshot="$out/report.png" "$page" 2>>"$out/chromium.log"
size=$(stat -c %s "$out/report.png" 2>/dev/null || echo 0)
if [ "$size" -lt 20000 ]; then
  echo "report page: the screenshot $out/report.png is missing or blank ($size bytes)" >&2
  exit 1
fi
echo "report page: 4 of 4 plots drawn; screenshot $out/report.png"
