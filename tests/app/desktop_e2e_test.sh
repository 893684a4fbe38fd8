#!/bin/bash
# The desktop program under Xvfb: it starts the demo cartridge given on its command line, shows
# its picture, lets the arrow keys fly the ship, and on Esc quits with status 0, writing the
# battery file and the settings file.
#   desktop_e2e_test.sh ZARVEX DEMO_ROM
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
sleep 2  # past the intro

capture "$work/before.xwd"
xdotool keydown Right
sleep 1
xdotool keyup Right
capture "$work/after.xwd"

# The pictures: the demo's colours, and the ship's red fins further right after the key.
python3 - "$xvfb_support" "$work/before.xwd" "$work/after.xwd" <<'EOF' || fail "the pictures are not as expected"
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

BACKDROP = (0, 64, 128)        # $01
BRICK_FACE = (255, 128, 64)    # $27
WHITE = (255, 255, 255)        # $30
FIN_RED = (192, 32, 32)        # $16: brick shade and the ship's fins

before, after = read_xwd(sys.argv[2])[2], read_xwd(sys.argv[3])[2]
ok = True
for name, picture in (("before", before), ("after", after)):
    colours = set(picture.values())
    for colour_name, colour in (("backdrop", BACKDROP), ("brick face", BRICK_FACE),
                                ("white", WHITE), ("red", FIN_RED)):
        if colour not in colours:
            print(f"{name}: no {colour_name} {colour} in {len(colours)} colours")
            ok = False

# The bricks stay where they are, so the red pixels that came and went are the ship's.
red_before = {p for p, c in before.items() if c == FIN_RED}
red_after = {p for p, c in after.items() if c == FIN_RED}
gone, came = red_before - red_after, red_after - red_before
if not gone or not came:
    print(f"the red pixels did not move: {len(gone)} gone, {len(came)} came")
    ok = False
else:
    mean_gone = sum(x for x, _ in gone) / len(gone)
    mean_came = sum(x for x, _ in came) / len(came)
    if mean_came <= mean_gone:
        print(f"the ship did not move right: from x {mean_gone:.0f} to {mean_came:.0f}")
        ok = False
sys.exit(0 if ok else 1)
EOF

zarvex_quit

[[ -f zarvex-demo.sav ]] || fail "no battery file zarvex-demo.sav in the current folder"
size=$(stat -c %s zarvex-demo.sav)
[[ $size -eq 8192 ]] || fail "battery file has $size bytes, expected 8192"

conf=$XDG_CONFIG_HOME/Tolvane/Plonder.conf
[[ -f $conf ]] || fail "no settings file $conf"
grep -qxF "MRU1=$rom" "$conf" || fail "$conf has no MRU1=$rom:$(echo; cat "$conf")"

echo "PASS"
