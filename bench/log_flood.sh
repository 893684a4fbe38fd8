#!/usr/bin/env bash
# Measures the desktop program under Xvfb on cartridges that flood the log with some 400,000
# lines a second: cycles of 17 and 256 lines, which the log folds, and of 4096, which it cannot.
# For each: the memory after the start and at the end of the run, the emulated frame rate with
# its jitter as the window's pacing keeps it, and how long the program takes to end on SIGTERM.
#   bench/log_flood.sh [BUILD_DIR] [SECONDS]     (default build/release, 60 s a cartridge)
set -euo pipefail
build=${1:-build/release}
seconds=${2:-60}
build=$(cd "$build" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
zarvex="$build/src/app/zarvex"
work=$(mktemp -d)
trap 'kill "${xvfb:-}" "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb
cd "$work"
memory() { awk -v key="$1:" '$1 == key {printf "%d MB", $2 / 1024}' "/proc/$pid/status"; }

for cycle in 17 256 4096; do
  rom="$build/roms/log_flood_$cycle.nes"
  frames="$work/frames-$cycle.txt"
  ZARVEX_FRAME_TIMES="$frames" "$zarvex" "$rom" >/dev/null 2>&1 &
  pid=$!
  until [ -s "$frames" ]; do sleep 0.01; done
  sleep 2  # past the intro
  start=$(memory VmRSS)
  sleep "$seconds"
  end=$(memory VmRSS)
  peak=$(memory VmHWM)
  stop=$(date +%s.%N)
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  ended=$(date +%s.%N)
  pid=
  echo "cycle of $cycle lines, $seconds s:"
  echo "  memory: $start after the start, $end at the end (peak $peak)"
  python3 "$bench/frame_pace.py" "$frames" "  "
  echo "  SIGTERM to the end: $(echo "$ended - $stop" | bc) s (status $status)"
done
