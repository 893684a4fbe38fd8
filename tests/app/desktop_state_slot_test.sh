#!/bin/bash
# A saved state in the desktop program under Xvfb, with real keys: paused, F5 saves the picture's
# state, the game plays on (the ship flown right), and F7 brings the saved picture back.
#   desktop_state_slot_test.sh ZARVEX DEMO_ROM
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
xdotool key p
sleep 0.5
capture "$work/saved.xwd"
xdotool key F5
sleep 0.3
xdotool key p
hold Right
sleep 0.5
xdotool key p
sleep 0.5
capture "$work/played.xwd"
xdotool key F7
sleep 0.5
capture "$work/loaded.xwd"
zarvex_quit

python3 - "$xvfb_support" "$work/saved.xwd" "$work/played.xwd" "$work/loaded.xwd" <<'PYTHON' ||
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import game_picture as picture

saved, played, loaded = (picture(path) for path in sys.argv[2:])
if saved == played:
    sys.exit("the game did not play on after the save")
if saved != loaded:
    differ = sum(1 for p in saved if saved[p] != loaded.get(p))
    sys.exit(f"the loaded picture differs from the saved one in {differ} pixels")
PYTHON
  fail "F7 does not bring back the picture of F5"
echo "PASS"
