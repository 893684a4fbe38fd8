#!/bin/bash
# A gamepad in the desktop program under Xvfb: with controller 1's joystick switched on, a
# virtual game controller plugged in after the window is up, its D-pad held right, flies the
# demo's ship right; unplugged with the D-pad still held, the ship stops where it is.
#   desktop_gamepad_test.sh ZARVEX DEMO_ROM
# Needs a program of the test build (its hook plugs the pad). Exits 77 (skipped) only when no X
# server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwd python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
mkdir -p "$XDG_CONFIG_HOME/Tolvane" "$work/pad"
printf '[General]\nBUTTON1%%20ENABLED=1\n' >"$XDG_CONFIG_HOME/Tolvane/Plonder.conf"
export ZARVEX_TEST_VIRTUAL_PAD=$work/pad SDL_JOYSTICK_HIDAPI=0
xvfb_start
zarvex_start "$zarvex" "$rom"
sleep 2 # past the intro

capture "$work/before.xwd"
echo dpright >"$work/pad/plug"
sleep 1
capture "$work/flown.xwd"
rm "$work/pad/plug"
sleep 0.5
capture "$work/unplugged.xwd"
sleep 0.5
capture "$work/later.xwd"
zarvex_quit

python3 - "$xvfb_support" "$work"/{before,flown,unplugged,later}.xwd <<'PYTHON' ||
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import game_picture

FIN_RED = (192, 32, 32)  # $16: brick shade and the ship's fins
before, flown, unplugged, later = (
    {p for p, c in game_picture(path).items() if c == FIN_RED} for path in sys.argv[2:])

# The bricks stay where they are, so the red pixels that come and go are the ship's.
def mean_x(points):
    return sum(x for x, _ in points) / len(points)

gone, came = before - flown, flown - before
if not gone or not came:
    sys.exit(f"the pad did not move the ship: {len(gone)} red pixels gone, {len(came)} came")
if mean_x(came) <= mean_x(gone):
    sys.exit(f"the ship did not fly right: from x {mean_x(gone):.0f} to {mean_x(came):.0f}")
# A star that twinkles over a fin changes a few pixels; a ship still flying changes its fins.
moved = len(unplugged ^ later)
if moved * 4 > len(came):
    sys.exit(f"the ship went on after the pad was unplugged ({moved} of {len(came)} pixels)")
PYTHON
  fail "the pad did not fly the ship as expected"
echo "PASS"
