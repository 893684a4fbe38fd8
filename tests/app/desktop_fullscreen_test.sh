#!/bin/bash
# Full screen of the desktop program under Xvfb: F12 covers the monitor with the picture centred
# in it (the 640 x 480 virtual screen scaled to the monitor), a second F12 puts the window back
# where it was. There is no window manager, as on a build machine.
#   desktop_fullscreen_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwd python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
# Integer Scale off: the picture at the window mode's own size inside the virtual screen.
mkdir -p "$XDG_CONFIG_HOME/Tolvane"
printf '[General]\nIntegerScale=0\n' >"$XDG_CONFIG_HOME/Tolvane/Plonder.conf"
monitor_width=1024
monitor_height=768
xvfb_start ${monitor_width}x${monitor_height}
zarvex_start "$zarvex" "$rom"

# Keys go through XTest to the focus window, as a keyboard's would.
press() {
  focus
  xdotool key "$1"
  sleep 1
}
geometry() {
  xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '
}

sleep 2  # past the intro
before=$(geometry)
press F12
full=$(geometry)
capture "$work/full.xwd"
press F12
after=$(geometry)
capture "$work/after.xwd"

[[ $full == "X=0 Y=0 WIDTH=$monitor_width HEIGHT=$monitor_height " ]] ||
  fail "full screen is not the monitor: $full"
[[ $after == "$before" ]] || fail "the window did not come back: $before before, $after after"

# The picture is 256 x 240 in a 640 x 480 virtual screen scaled by 1.6 to 1024 x 768: 410 x 384,
# centred, black around it, so what is not black must fill just that rectangle.
python3 - "$xvfb_support" "$work/full.xwd" "$work/after.xwd" <<'PYTHON' || fail "the full-screen picture is not as expected"
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

BLACK = (0, 0, 0)
BACKDROP = (0, 64, 128)  # the demo's $01
width, height, pixels = read_xwd(sys.argv[2])
lit = [p for p, c in pixels.items() if c != BLACK]
if BACKDROP not in set(pixels.values()):
    sys.exit(f"no backdrop {BACKDROP} in the full-screen capture")
left = min(x for x, _ in lit)
right = max(x for x, _ in lit)
top = min(y for _, y in lit)
bottom = max(y for _, y in lit)
print(f"picture at {left},{top} to {right},{bottom} in {width} x {height}")
ok = True
for name, size, expected in (("width", right - left + 1, 410), ("height", bottom - top + 1, 384)):
    if abs(size - expected) > 2:
        print(f"picture {name} {size}, expected {expected}")
        ok = False
if abs(left - (width - 1 - right)) > 2 or abs(top - (height - 1 - bottom)) > 2:
    print(f"picture not centred: margins {left}, {width - 1 - right}, {top}, {height - 1 - bottom}")
    ok = False
# Back in the window: the picture, and the menu bar across the top instead of the black margin.
back_width, _, back = read_xwd(sys.argv[3])
if BACKDROP not in set(back.values()):
    print("the window shows no picture after the second F12")
    ok = False
if all(back[(x, 2)] == BLACK for x in range(back_width)):
    print("no menu bar after the second F12")
    ok = False
sys.exit(0 if ok else 1)
PYTHON

xdotool windowfocus --sync "$wid" && xdotool key Escape
zarvex_wait_exit
echo "PASS"
