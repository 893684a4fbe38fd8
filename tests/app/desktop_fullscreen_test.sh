#!/bin/bash
# Full screen of the desktop program under Xvfb: F12 covers the monitor with the picture centred
# in it (the 640 x 480 virtual screen scaled to the monitor), a second F12 puts the window back
# where it was. There is no window manager, as on a build machine.
#   desktop_fullscreen_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
support=$(dirname "$(realpath "$0")")/support
skip=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $skip; }
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done
[[ -f $rom ]] || fail "no demo cartridge at $rom"

work=$(mktemp -d)
xvfb_pid=
zarvex_pid=
cleanup() {
  [[ -n $zarvex_pid ]] && kill "$zarvex_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/run"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work/run" || fail "no work folder"

monitor_width=1024
monitor_height=768
Xvfb -displayfd 3 -screen 0 ${monitor_width}x${monitor_height}x24 -nolisten tcp \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "SKIP: Xvfb did not start:"
  cat "$work/xvfb.log"
  exit $skip
fi
export DISPLAY=:$(head -n 1 "$work/display")
export QT_QPA_PLATFORM=xcb

"$zarvex" "$rom" >"$work/zarvex.log" 2>&1 &
zarvex_pid=$!

wid=$(timeout 20 xdotool search --sync --name "Zarvex v.0.01b" | head -n 1)
[[ -n $wid ]] || fail "no Zarvex window appeared; program output: $(cat "$work/zarvex.log")"

# Keys go through XTest to the focus window, as a keyboard's would.
press() {
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
  xdotool key "$1"
  sleep 1
}
geometry() {
  xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '
}
capture() {
  xwd -id "$wid" -silent >"$1" || fail "cannot capture the window"
}

xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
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
python3 - "$support" "$work/full.xwd" "$work/after.xwd" <<'PYTHON' || fail "the full-screen picture is not as expected"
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
for _ in $(seq 100); do
  kill -0 "$zarvex_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$zarvex_pid" 2>/dev/null && fail "the program did not quit on Esc"
wait "$zarvex_pid"
status=$?
zarvex_pid=
[[ $status -eq 0 ]] || fail "exit status $status; program output: $(cat "$work/zarvex.log")"
echo "PASS"
