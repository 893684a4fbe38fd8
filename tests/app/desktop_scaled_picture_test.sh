#!/bin/bash
# The demo in a maximized window on a 1920 x 1080 screen, as a new user starts it: Integer Scale
# shows the picture at x4, 1024 x 960, centred in the client area, each frame pixel a block of
# 4 x 4; every frame is shown, so the frame-rate overlay reads about 60 FPS.
#   desktop_scaled_picture_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwd xwininfo xprop python3
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
# Only the overlay switched on; the View switches keep their defaults.
mkdir -p "$XDG_CONFIG_HOME/Tolvane"
printf '[General]\nViewFrequency=1\n' >"$XDG_CONFIG_HOME/Tolvane/Plonder.conf"
export ZARVEX_RATE_TEXTS=$work/rates.txt
xvfb_start 1920x1080
wm_start
zarvex_start "$zarvex" "$rom"
sleep 4  # past the intro, the overlay measured many times

for _ in $(seq 50); do [[ $(placement) == *maximized ]] && break; sleep 0.1; done
[[ $(placement) == *maximized ]] || fail "the window does not open maximized: $(placement)"
capture "$work/game.xwd"

python3 - "$xvfb_support" "$work/game.xwd" "$work/rates.txt" <<'PYTHON' || fail "the picture is not shown at x4 or not at 60 FPS"
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

BLACK = (0, 0, 0)
ok = True
width, height, pixels = read_xwd(sys.argv[2])
# The demo lights every column and row of its frame: the picture is the band of rows around the
# middle with something lit, black above it up to the menu bar and below it down to the status bar.
middle = height // 2
row_lit = lambda y: [x for x in range(width) if pixels[(x, y)] != BLACK]
left, right = min(row_lit(middle)), max(row_lit(middle))
top = middle
while top > 0 and any(pixels[(x, top - 1)] != BLACK for x in range(left, right + 1)):
    top -= 1
bottom = middle
while bottom < height - 1 and any(pixels[(x, bottom + 1)] != BLACK for x in range(left, right + 1)):
    bottom += 1
shown = (right - left + 1, bottom - top + 1)
print(f"picture {shown[0]} x {shown[1]} at {left},{top} in {width} x {height}")
if shown != (1024, 960):
    print(f"the picture is {shown[0]} x {shown[1]}, expected 1024 x 960")
    ok = False
if abs((left + right) / 2 - width / 2) > 2:
    print(f"the picture is not centred across: {left} to {right}")
    ok = False
# Whole blocks: every 4 x 4 block of the picture is of one colour (the overlay's corner and the
# text of its top rows aside). A capture taken while a frame is being shown may join two frames
# inside a block where a sprite moved: a few such blocks are allowed, a scale that is no whole
# multiple would mix most of them.
mixed = 0
blocks = 0
for by in range(top + 32, bottom - 3, 4):
    for bx in range(left, right - 3, 4):
        colours = {pixels[(bx + dx, by + dy)] for dx in range(4) for dy in range(4)}
        mixed += len(colours) > 1
        blocks += 1
print(f"{mixed} of {blocks} blocks of 4 x 4 are not of one colour")
if mixed > blocks // 200:
    ok = False

rates = [float(line.split()[0]) for line in open(sys.argv[3]) if line.strip()]
print(f"overlay texts: {len(rates)}, the last {rates[-5:] if rates else None}")
# Each text measures one presented frame; a busy machine delays one now and then, so the middle
# of the latest ones counts, within a band wide enough for a loaded machine (one frame in three
# would read about 20).
recent = sorted(rates[-30:])
if len(recent) < 10 or not 50 <= recent[len(recent) // 2] <= 75:
    print("the overlay does not read about 60 FPS")
    ok = False
sys.exit(0 if ok else 1)
PYTHON

focus
zarvex_quit
echo "PASS"
