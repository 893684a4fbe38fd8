#!/bin/bash
# The maximized window under Xvfb with a window manager: loading a cartridge while one runs and
# freeing it with F3 each put the window back as it was, maximized, its content laid out over the
# whole window; un-maximized after, the window keeps its title bar on the screen.
#   desktop_maximized_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwd xwininfo xprop python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
monitor_width=1024
monitor_height=768
xvfb_start ${monitor_width}x${monitor_height}
wm_start
zarvex_start "$zarvex" "$rom"
sleep 2.5  # past the intro

maximized="0 0 $monitor_width $monitor_height maximized"
[[ $(placement) == "$maximized" ]] || fail "the window does not open maximized: $(placement)"

# File > the first recent file, the cartridge that runs: it is freed and started again.
xdotool mousemove --window "$wid" 12 10 click 1
sleep 0.5
xdotool key Down Down Down Down Down Return
sleep 2.5
[[ $(placement) == "$maximized" ]] || fail "after a load while running: $(placement)"
capture "$work/game.xwd"

xdotool key F3
sleep 1
[[ $(placement) == "$maximized" ]] || fail "after F3: $(placement)"
capture "$work/console.xwd"

# The picture centred in the window, the console over all of it: the menu bar along the top and
# the status bar along the bottom, each across the whole width.
python3 - "$xvfb_support" "$work/game.xwd" "$work/console.xwd" <<'PYTHON' || fail "the content does not fill the maximized window"
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

BLACK = (0, 0, 0)
BACKDROP = (0, 64, 128)  # the demo's $01
ok = True
width, height, game = read_xwd(sys.argv[2])
backdrop = [p for p, c in game.items() if c == BACKDROP]
if not backdrop:
    sys.exit("no picture after the load")
centre_x = (min(x for x, _ in backdrop) + max(x for x, _ in backdrop)) / 2
centre_y = (min(y for _, y in backdrop) + max(y for _, y in backdrop)) / 2
if abs(centre_x - width / 2) > 8 or abs(centre_y - height / 2) > 24:
    print(f"the picture's centre is at {centre_x:.0f},{centre_y:.0f} in {width} x {height}")
    ok = False

width, height, console = read_xwd(sys.argv[3])
for name, y in (("menu bar", 2), ("status bar", height - 3)):
    black = [x for x in range(width) if console[(x, y)] == BLACK]
    if black:
        print(f"the {name} (row {y}) is black from x {min(black)} to {max(black)} of {width}")
        ok = False
sys.exit(0 if ok else 1)
PYTHON

# Un-maximized with a double click on its title bar, the whole window stays on the screen.
xdotool mousemove $((monitor_width / 2)) 5 click --repeat 2 --delay 80 1
sleep 1
read -r left top width height state < <(placement)
[[ $state == normal ]] || fail "the double click did not un-maximize the window"
((left >= 0 && top >= 0 && left + width <= monitor_width && top + height <= monitor_height)) ||
  fail "the un-maximized window is off the screen: $left $top $width $height"

focus
zarvex_quit
echo "PASS"
