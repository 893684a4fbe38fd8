#!/usr/bin/env bash
# Measures the desktop program under Xvfb: start-up to a shown window, CPU use of the process
# and its peak memory over a paced run of the demo cartridge, and the emulated frame rate with its
# frame period jitter as the window's pacing keeps it.
#   bench/desktop.sh [BUILD_DIR] [SECONDS] [SCREEN]   (default build/release, 30 s, 1024x768)
# With a SCREEN of another size (1920x1080) a window manager (Openbox) maximizes the window, as
# on a desktop, so that Integer Scale fills it.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-30}
screen=${3:-1024x768}
build=$(cd "$build" && pwd)
bench=$(cd "$(dirname "$0")" && pwd)
zarvex="$build/src/app/zarvex"
rom="$build/roms/zarvex-demo.nes"
work=$(mktemp -d)
trap 'kill "${wm:-}" "${xvfb:-}" "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 "${screen}x24" 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" HOME="$work" XDG_CONFIG_HOME="$work/config"
if [ "$screen" != 1024x768 ]; then
  openbox --sm-disable --startup "touch '$work/wm-ready'" >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do [ -e "$work/wm-ready" ] && break; sleep 0.05; done
fi
export XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb ZARVEX_FRAME_TIMES="$work/frames.txt"
cd "$work"

start=$(date +%s.%N)
"$zarvex" "$rom" >/dev/null 2>&1 &
pid=$!
# Polled every 10 ms: xdotool's own --sync waits half a second between looks.
wid=
until [ -n "$wid" ]; do
  wid=$(xdotool search --onlyvisible --name "Zarvex v.0.01b" 2>/dev/null | head -1) || true
  [ -n "$wid" ] || sleep 0.01
done
shown=$(date +%s.%N)
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep 2  # past the start of the cartridge
cpu0=$(cpu); t0=$(date +%s.%N)
sleep "$seconds"
cpu1=$(cpu); t1=$(date +%s.%N)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
xdotool windowfocus --sync "$wid" key Escape
wait "$pid" || true

echo "start-up to a shown window: $(echo "$shown - $start" | bc) s"
echo "CPU use: $(echo "scale=2; 100 * ($cpu1 - $cpu0) / $ticks / ($t1 - $t0)" | bc) % of one core"
echo "peak memory: $((peak / 1024)) MB"
python3 "$bench/frame_pace.py" "$work/frames.txt"
