#!/usr/bin/env bash
# Frames a second of the browser version in headless Chromium's software WebGL (SwiftShader)
# beside the desktop client under Xvfb's llvmpipe, both at 540 x 960 on a fresh factory, run
# after run in turn (RUNS, default 3), with the medians at the end.
#   app/web/fps-side-by-side.sh [BUILD_DIR (build)] [WEB_DIST (build-web/dist)]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
DIST=${2:-build-web/dist}
RUNS=${RUNS:-3}
web=() desktop=()
for i in $(seq "$RUNS"); do
  out=$(tests/web/browser_test.py "$DIST" --seconds-fps 10 | tail -n1)
  web+=("$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["web"]["fps"])' "$out")")
  dir=$(mktemp -d)
  xvfb-run -a -s "-screen 0 540x960x24" "$BUILD/app/slicework" --data-dir "$dir" --seconds 12 \
    --summary "$dir/s.json" >/dev/null 2>&1
  desktop+=("$(python3 -c 'import json,sys; print(round(json.load(open(sys.argv[1]))["window"]["fps"], 1))' "$dir/s.json")")
  rm -rf "$dir"
  echo "run $i: browser ${web[-1]} fps, desktop ${desktop[-1]} fps"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: browser $(median "${web[@]}") fps, desktop $(median "${desktop[@]}") fps"
