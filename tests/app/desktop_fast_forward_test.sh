#!/bin/bash
# Tab held in the desktop program under Xvfb, with real key events: the frames run a second
# rise well above the console's rate while it is held and come back when it is let go. The
# program writes each frame's time (ZARVEX_FRAME_TIMES, the steady clock, as Python's monotonic
# clock reads it); the test marks its key moments on the same clock.
#   desktop_fast_forward_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

now() {
  python3 -c 'import time; print(time.monotonic())'
}

private_home run
xvfb_start
export ZARVEX_FRAME_TIMES=$work/frame-times.txt
zarvex_start "$zarvex" "$rom"
sleep 3 # past the intro
normal_from=$(now)
sleep 2
normal_to=$(now)
xdotool keydown Tab
sleep 0.3
fast_from=$(now)
sleep 2
fast_to=$(now)
xdotool keyup Tab
sleep 0.3
after_from=$(now)
sleep 2
after_to=$(now)
zarvex_quit

python3 - "$ZARVEX_FRAME_TIMES" "$normal_from" "$normal_to" "$fast_from" "$fast_to" \
  "$after_from" "$after_to" <<'PYTHON' || fail "Tab held does not fast-forward"
import sys

times = [float(line) for line in open(sys.argv[1]) if line.strip()]
marks = [float(value) for value in sys.argv[2:]]

def rate(start, end):
    return sum(1 for t in times if start <= t < end) / (end - start)

normal, fast, after = (rate(marks[i], marks[i + 1]) for i in (0, 2, 4))
print(f"frames a second: {normal:.1f} paced, {fast:.1f} with Tab held, {after:.1f} after")
ok = 45 <= normal <= 65 and fast >= 1.5 * normal and 45 <= after <= 65
sys.exit(0 if ok else 1)
PYTHON
echo "PASS"
