#!/bin/bash
# Rewind in the desktop program under Xvfb, with real keys: the ship flown right, then Backspace
# held longer than the game has run takes the picture back to its oldest frame, where it stays
# until the key is let go.
#   desktop_rewind_test.sh ZARVEX DEMO_ROM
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
zarvex_start "$zarvex" "$rom"
sleep 2 # past the intro
hold Right
xdotool key p
sleep 0.5
capture "$work/flown.xwd"
xdotool key p
# Longer than the game has run: the history runs out at its oldest frame.
xdotool keydown BackSpace
sleep 5
capture "$work/back.xwd"
sleep 0.5
capture "$work/still.xwd"
xdotool keyup BackSpace
zarvex_quit

python3 - "$xvfb_support" "$work/flown.xwd" "$work/back.xwd" "$work/still.xwd" <<'PYTHON' ||
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import game_picture as picture

flown, back, still = (picture(path) for path in sys.argv[2:])
if back == flown:
    sys.exit("Backspace held did not bring back an earlier picture")
if back != still:
    differ = sum(1 for p in back if back[p] != still.get(p))
    sys.exit(f"the oldest frame did not stay while Backspace was held ({differ} pixels changed)")
PYTHON
  fail "rewind under real keys"
echo "PASS"
