#!/bin/bash
# The installed desktop program under Xvfb. Started with no argument and no recent file, zarvex
# shows its window in the console view. Started as the installed menu entry's Exec line says, on
# the installed demo, it runs in the per-user saves folder: on Esc the battery file lands in
# ~/.local/share/Zarvex (created for it), not in the folder it was started from.
#   installed_desktop_test.sh BUILD_DIR
# Exits 77 (skipped) only when no X server can be started.
set -u
build=$1
skip=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $skip; }
for tool in xdotool xwd python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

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

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
rom=$prefix/share/zarvex/zarvex-demo.nes

# Everything the program or Qt writes stays in the temporary folder.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/launch"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$work/launch" || fail "no launch folder"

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

# view FILE.xwd: prints "console" when the window's content is mostly the log console's black,
# "picture" when it shows the demo's backdrop colour, else "other".
view() {
  python3 - "$1" <<'PY'
import struct
import sys

data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks, ncolors = fields[14:17], fields[19]
if bits_per_pixel != 32:
    sys.exit(f"{bits_per_pixel} bits per pixel, expected 32")
shifts = [(m & -m).bit_length() - 1 for m in masks]
start = header_size + 12 * ncolors
order = "<" if byte_order == 0 else ">"
counts = {}
for y in range(height):
    row = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
    for (value,) in struct.iter_unpack(order + "I", row):
        rgb = tuple((value & m) >> s for m, s in zip(masks, shifts))
        counts[rgb] = counts.get(rgb, 0) + 1
if counts.get((0, 64, 128), 0) > 0:
    print("picture")
elif counts.get((0, 0, 0), 0) > 0.4 * width * height:
    print("console")
else:
    print("other")
PY
}

# start COMMAND...: starts the program and waits for its window; sets zarvex_pid and wid.
start() {
  "$@" >"$work/zarvex.log" 2>&1 &
  zarvex_pid=$!
  wid=$(timeout 20 xdotool search --sync --name "Zarvex v.0.01b" | head -n 1)
  [[ -n $wid ]] || fail "no Zarvex window appeared; program output: $(cat "$work/zarvex.log")"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
}

# wait_for_view NAME: polls the window's picture for up to ten seconds.
wait_for_view() {
  local seen=
  for _ in $(seq 20); do
    sleep 0.5
    xwd -id "$wid" -silent >"$work/window.xwd" || fail "cannot capture the window"
    seen=$(view "$work/window.xwd")
    [[ $seen == "$1" ]] && return 0
  done
  fail "the window shows the $seen view, expected the $1 view"
}

# quit: Esc, then the program must end with status 0.
quit() {
  xdotool key Escape
  for _ in $(seq 100); do
    kill -0 "$zarvex_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$zarvex_pid" 2>/dev/null && fail "the program did not quit on Esc"
  wait "$zarvex_pid"
  local status=$?
  zarvex_pid=
  [[ $status -eq 0 ]] || fail "exit status $status; program output: $(cat "$work/zarvex.log")"
}

start "$prefix/bin/zarvex"
wait_for_view console
quit

# The menu entry's command line, with the demo for %f, found on PATH as a menu would.
exec_line=$(grep -m1 '^Exec=' "$prefix/share/applications/zarvex.desktop")
read -r -a command <<<"${exec_line#Exec=}"
for index in "${!command[@]}"; do
  [[ ${command[$index]} == %f ]] && command[$index]=$rom
done
start env PATH="$prefix/bin:$PATH" "${command[@]}"
wait_for_view picture
quit

saves=$HOME/.local/share/Zarvex
[[ -f $saves/zarvex-demo.sav ]] || fail "no battery file in $saves: $(ls -la "$saves" 2>&1)"
[[ -e $work/launch/zarvex-demo.sav ]] && fail "the battery file landed in the folder zarvex was started from"
echo "PASS"
