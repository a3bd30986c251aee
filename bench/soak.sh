#!/usr/bin/env bash
# Soak: scripted play (speed-up taps, unlocks and upgrades, delivery purchases, the ad network
# switched on, off and failing) headless for 10 minutes, 1, 6 and 24 game hours, each in a fresh data folder, then
# the figures that must stay flat: live objects, peak memory, log and record file sizes.
#   bench/soak.sh [HOURS...]   (default: 0.17 1 6 24)
# Fails when a run past 6 hours holds 2 % more objects than the run before it, or peaks at 1.25
# times its memory, or when the log passed its bound.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=./build/app/slicework
hours=("$@")
[ ${#hours[@]} -eq 0 ] && hours=(0.17 1 6 24)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 24 hours of play, a step every 7 s: a tap on the screen, a tap on the next in-world unlock or
# upgrade button (each offers a video when coins are short), a delivery purchase, a change of ad
# fill.
"$binary" --list-objects --data-dir "$work/list" 2>/dev/null |
  grep -E '^Factory/(Assembly[1-4]/Buttons/[^/]+|LineUnlocks/[^/]+)$' >"$work/buttons.txt"
awk 'NR == FNR { button[n++] = $0; next } END {
  split("BoySpeed BoyStack FurnelloCapacity FurnelloStack", panel, " ")
  ads[0] = "on"; ads[1] = "off"; ads[2] = "fail"
  for (t = 1; t < 86400; t += 7) {
    k = int(t / 7)
    print t " tap-screen " (100 + k % 340) " " (200 + k % 560)
    if (n > 0) print t + 2 " tap " button[k % n]
    # The menu is opened for the purchase and closed again: open, it takes the taps.
    if (k % 10 == 0) {
      print t + 4 " click UI/DeliveryMenuButton"
      print t + 4.2 " click UI/DeliveryMenu/" panel[1 + k % 4] "/Buy"
      print t + 4.4 " click UI/DeliveryMenuButton"
    }
    if (k % 97 == 0) print t + 5 " ads " ads[k % 3]
  }
}' "$work/buttons.txt" /dev/null >"$work/play.txt"

printf '%8s %9s %8s %10s %10s %12s %12s %8s %10s %7s\n' hours wall_s objects peak_MB log_kB \
  analytics_kB attribution_kB prefs_kB deliveries errors
prev_objects="" prev_rss="" status=0
for h in "${hours[@]}"; do
  data="$work/data-$h"
  seconds=$(awk -v h="$h" 'BEGIN { printf "%d", h * 3600 }')
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$binary" --headless --seconds "$seconds" \
    --data-dir "$data" --script "$work/play.txt" --summary "$work/summary.json" 2>/dev/null
  wall=$(echo "$(date +%s.%N) - $start" | bc -l)
  rss_kb=$(tail -n 1 "$work/rss")
  objects=$(grep -m1 '"objects"' "$work/summary.json" | tr -dc '0-9')
  deliveries=$(grep -m1 '"deliveries"' "$work/summary.json" | tr -dc '0-9')
  errors=$(grep -m1 '"errors_logged"' "$work/summary.json" | tr -dc '0-9')
  size() { [ -f "$1" ] && echo $(($(stat -c %s "$1") / 1024)) || echo 0; }
  log_kb=$(($(size "$data/log.txt") + $(size "$data/log.old.txt")))
  printf '%8s %9.1f %8s %10.1f %10s %12s %12s %8s %10s %7s\n' "$h" "$wall" "$objects" \
    "$(echo "$rss_kb / 1024" | bc -l)" "$log_kb" "$(size "$data/analytics.jsonl")" \
    "$(size "$data/attribution.jsonl")" "$(size "$data/prefs.sqlite3")" "$deliveries" "$errors"
  # Unlocked lines bring their pools, so the first hours grow; from one run to the next longer
  # one after that, nothing may.
  if [ -n "$prev_objects" ] && awk -v h="$h" 'BEGIN { exit !(h > 6) }'; then
    [ "$objects" -le $((prev_objects * 51 / 50)) ] ||
      { echo "objects grew: $prev_objects -> $objects" >&2; status=1; }
    [ "$rss_kb" -le $((prev_rss * 5 / 4)) ] ||
      { echo "memory grew: $prev_rss -> $rss_kb kB" >&2; status=1; }
  fi
  prev_objects=$objects prev_rss=$rss_kb
  # The log keeps two files of at most 1 MB; the records are bounded by the SDK stand-ins.
  [ "$log_kb" -le 2048 ] || { echo "log past its bound: $log_kb kB" >&2; status=1; }
done
exit $status
