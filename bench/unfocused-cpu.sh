#!/usr/bin/env bash
# CPU use of the window client while its window cannot be seen, over one minute under Xvfb.
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/unfocused-cpu.sh   (needs xdotool: apt-get install xdotool)
# The window is unmapped with xdotool after 3 s (no window manager runs under Xvfb to minimise
# it); the client then skips drawing and paces at 5 frames a second while the game keeps time.
set -euo pipefail
cd "$(dirname "$0")/.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
./build/app/slicework --seconds 63 --data-dir "$data" --reset --summary "$data/summary.json" 2>/dev/null &
pid=$!
sleep 3
xdotool search --sync --name '^Slicework$' windowunmap
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
s0=$(date +%s.%N)
sleep 60
t1=$(ticks)
s1=$(date +%s.%N)
wait "$pid"
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v w="$(echo "$s1 - $s0" | bc -l)" \
  'BEGIN { printf "CPU over the unseen minute: %.2f s in %.1f s (%.2f%% of one core)\n", t / hz, w, 100 * t / hz / w }'
grep -E '"(game_seconds|fixed_steps|frames)"' "$data/summary.json"
