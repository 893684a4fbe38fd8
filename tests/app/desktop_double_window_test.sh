#!/bin/bash
# Window X2 chosen in Settings > Options while the window is maximized, under Xvfb with a window
# manager: at the next start of the program on the demo cartridge the window is still maximized
# over the whole screen, title bar included, and shows the picture doubled in its middle.
#   desktop_double_window_test.sh ZARVEX DEMO_ROM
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
zarvex_start "$zarvex"
sleep 1
maximized="0 0 $monitor_width $monitor_height maximized"
[[ $(placement) == "$maximized" ]] || fail "the window does not open maximized: $(placement)"

# Settings > Options ...: the File menu opens with a click at its title, the arrows walk to the
# Settings menu and its only item. In the dialog, Tab passes the sixteen key boxes and the two
# joystick switches to the window modes, Right picks Window X2, and Enter presses OK.
xdotool mousemove --window "$wid" 12 10 click 1
sleep 0.5
xdotool key Right Right Right Down Return
visible_window Settings >/dev/null || fail "the settings dialog did not open"
sleep 0.5
for _ in $(seq 18); do xdotool key Tab; done
xdotool key Right
sleep 0.2
xdotool key Return
window_gone Settings || fail "Enter did not close the settings dialog"
sleep 0.5
zarvex_quit
conf=$XDG_CONFIG_HOME/Tolvane/Plonder.conf
grep -qxF "WIN=1" "$conf" || fail "Window X2 was not chosen:$(echo; cat "$conf")"

zarvex_start "$zarvex" "$rom"
sleep 3  # past the intro
[[ $(placement) == "$maximized" ]] || fail "at the next start with Window X2: $(placement)"
capture "$work/doubled.xwd"

# The doubled picture, 512 x 480, is what is not black between the menu bar and the status bar,
# in the middle of the window.
python3 - "$xvfb_support" "$work/doubled.xwd" <<'PYTHON' || fail "the picture is not doubled in the middle"
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

BLACK = (0, 0, 0)
BACKDROP = (0, 64, 128)  # the demo's $01
width, height, pixels = read_xwd(sys.argv[2])
if BACKDROP not in set(pixels.values()):
    sys.exit("no picture")
lit = [(x, y) for (x, y), c in pixels.items() if c != BLACK and 40 <= y < height - 40]
left, right = min(x for x, _ in lit), max(x for x, _ in lit)
top, bottom = min(y for _, y in lit), max(y for _, y in lit)
print(f"picture at {left},{top} to {right},{bottom} in {width} x {height}")
ok = True
if abs(right - left + 1 - 512) > 4 or abs(bottom - top + 1 - 480) > 4:
    print(f"picture of {right - left + 1} x {bottom - top + 1}, expected 512 x 480")
    ok = False
if abs((left + right) / 2 - width / 2) > 8 or abs((top + bottom) / 2 - height / 2) > 24:
    print("picture not in the middle")
    ok = False
sys.exit(0 if ok else 1)
PYTHON

zarvex_quit
echo "PASS"
