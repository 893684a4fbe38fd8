#!/bin/bash
# The installed desktop program under Xvfb. Started with no argument and no recent file, zarvex
# shows its window in the console view. Started as the installed menu entry's Exec line says, on
# the installed demo, it runs in the per-user saves folder: on Esc the battery file lands in
# ~/.local/share/Zarvex (created for it), not in the folder it was started from.
#   installed_desktop_test.sh BUILD_DIR
# Exits 77 (skipped) only when no X server can be started.
set -u
build=$1
# shellcheck source=../app/support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/../app/support/xvfb_session.sh"

require_tools xdotool xwd python3

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"
rom=$prefix/share/zarvex/zarvex-demo.nes

# The saves and settings folders are the program's own defaults under the temporary HOME.
private_home launch
unset XDG_CONFIG_HOME XDG_DATA_HOME
xvfb_start

# view FILE.xwd: prints "console" when the window's content is mostly the log console's black,
# "picture" when it shows the demo's backdrop colour, else "other".
view() {
  python3 - "$xvfb_support" "$1" <<'PY'
import sys

sys.path.insert(0, sys.argv[1])
from xwd_picture import read_xwd

width, height, pixels = read_xwd(sys.argv[2])
counts = {}
for rgb in pixels.values():
    counts[rgb] = counts.get(rgb, 0) + 1
if counts.get((0, 64, 128), 0) > 0:
    print("picture")
elif counts.get((0, 0, 0), 0) > 0.4 * width * height:
    print("console")
else:
    print("other")
PY
}

# wait_for_view NAME: polls the window's picture for up to ten seconds.
wait_for_view() {
  local seen=
  for _ in $(seq 20); do
    sleep 0.5
    capture "$work/window.xwd"
    seen=$(view "$work/window.xwd")
    [[ $seen == "$1" ]] && return 0
  done
  fail "the window shows the $seen view, expected the $1 view"
}

zarvex_start "$prefix/bin/zarvex"
wait_for_view console
zarvex_quit

# The menu entry's command line, with the demo for %f, found on PATH as a menu would.
exec_line=$(grep -m1 '^Exec=' "$prefix/share/applications/zarvex.desktop")
read -r -a command <<<"${exec_line#Exec=}"
for index in "${!command[@]}"; do
  [[ ${command[$index]} == %f ]] && command[$index]=$rom
done
zarvex_start env PATH="$prefix/bin:$PATH" "${command[@]}"
wait_for_view picture
zarvex_quit

saves=$HOME/.local/share/Zarvex
[[ -f $saves/zarvex-demo.sav ]] || fail "no battery file in $saves: $(ls -la "$saves" 2>&1)"
[[ -e $work/launch/zarvex-demo.sav ]] && fail "the battery file landed in the folder zarvex was started from"
echo "PASS"
