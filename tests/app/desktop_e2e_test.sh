#!/bin/bash
# The desktop program under Xvfb: it starts the demo cartridge given on its command line, shows
# its picture, lets the arrow keys fly the ship, and on Esc quits with status 0, writing the
# battery file and the settings file.
#   desktop_e2e_test.sh ZARVEX DEMO_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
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

# Everything the program or Qt writes stays in the temporary folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/run"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work/run" || fail "no work folder"

# Xvfb picks a free display itself and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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
# There is no window manager: the focus is set directly, and keys then go through XTest, as a
# keyboard's would (events sent to one window are ignored by Qt).
xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
sleep 2  # past the intro

capture() {
  xwd -id "$wid" -silent >"$1" || fail "cannot capture the window"
}
capture "$work/before.xwd"
xdotool keydown Right
sleep 1
xdotool keyup Right
capture "$work/after.xwd"

# The pictures: the demo's colours, and the ship's red fins further right after the key.
python3 - "$work/before.xwd" "$work/after.xwd" <<'EOF' || fail "the pictures are not as expected"
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"{path}: {bits_per_pixel} bits per pixel, expected 32")
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    start = header_size + 12 * ncolors
    order = "<" if byte_order == 0 else ">"
    pixels = {}
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        for x, (value,) in enumerate(struct.iter_unpack(order + "I", row)):
            rgb = tuple((value & m) >> s for m, s in zip(masks, shifts))
            pixels[(x, y)] = rgb
    return pixels


BACKDROP = (0, 64, 128)        # $01
BRICK_FACE = (255, 128, 64)    # $27
WHITE = (255, 255, 255)        # $30
FIN_RED = (192, 32, 32)        # $16: brick shade and the ship's fins

before, after = read_xwd(sys.argv[1]), read_xwd(sys.argv[2])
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

xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$zarvex_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$zarvex_pid" 2>/dev/null && fail "the program did not quit on Esc"
wait "$zarvex_pid"
status=$?
zarvex_pid=
[[ $status -eq 0 ]] || fail "exit status $status; program output: $(cat "$work/zarvex.log")"

[[ -f zarvex-demo.sav ]] || fail "no battery file zarvex-demo.sav in the current folder"
size=$(stat -c %s zarvex-demo.sav)
[[ $size -eq 8192 ]] || fail "battery file has $size bytes, expected 8192"

conf=$XDG_CONFIG_HOME/Tolvane/Plonder.conf
[[ -f $conf ]] || fail "no settings file $conf"
grep -qxF "MRU1=$rom" "$conf" || fail "$conf has no MRU1=$rom:$(echo; cat "$conf")"

echo "PASS"
