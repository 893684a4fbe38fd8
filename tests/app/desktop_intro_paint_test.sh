#!/bin/bash
# The window is drawn from its first moment under Xvfb with a window manager: while the intro of
# a start shows its black surface, the menu bar and the status bar are there already. The
# window is captured again and again from the moment it appears.
#   desktop_intro_paint_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwd python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
xvfb_start
wm_start
"$zarvex" "$rom" >"$work/zarvex.log" 2>&1 &
zarvex_pid=$!
wid=
for _ in $(seq 400); do
  wid=$(xdotool search --onlyvisible --name "^Zarvex v.0.01b\$" 2>/dev/null | head -n 1)
  [[ -n $wid ]] && break
  sleep 0.025
done
[[ -n $wid ]] || fail "no Zarvex window appeared; program output: $(cat "$work/zarvex.log")"
shown=$(date +%s%N)

# Captures for three seconds, each named after its milliseconds since the window appeared.
while true; do
  at=$((($(date +%s%N) - shown) / 1000000))
  ((at < 3000)) || break
  xwd -id "$wid" -silent >"$work/at-$(printf %05d $at).xwd" 2>/dev/null
  sleep 0.05
done

# A capture of the intro shows no colour of the demo along the window's middle row. Those from
# 0.2 s on must show the menu bar and the status bar across the window.
python3 - "$xvfb_support" "$work" <<'PYTHON' || fail "the window is not drawn during the intro"
import glob
import os
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd_rows

BLACK = (0, 0, 0)
BACKDROP = (0, 64, 128)  # the demo's $01
captures = sorted(glob.glob(os.path.join(sys.argv[2], "at-*.xwd")))
intro = []
for path in captures:
    at = int(os.path.basename(path)[3:-4]) / 1000
    try:
        width, height, rows = read_xwd_rows(path, (2, -3))
        middle = read_xwd_rows(path, (height // 2,))[2][height // 2]
    except (ValueError, OSError, SystemExit):
        continue  # none or cut short: the window changed meanwhile
    if BACKDROP not in middle:
        intro.append((at, width, rows))
late = [c for c in intro if c[0] >= 0.2]
print(f"{len(captures)} captures, {len(intro)} of the intro, {len(late)} of them from 0.2 s on")
if not late:
    sys.exit("no capture of the intro from 0.2 s on")
bad = [(at, name) for at, width, rows in late
       for name, y in (("menu bar", 2), ("status bar", -3)) if rows[y].count(BLACK) > width // 10]
for at, name in bad[:4]:
    print(f"at {at:.2f} s the {name} is black")
sys.exit(1 if bad else 0)
PYTHON

zarvex_window
focus
zarvex_quit
echo "PASS"
