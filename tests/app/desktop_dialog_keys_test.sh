#!/bin/bash
# After each dialog the main window has the keyboard again, with nothing of the dialog left over
# the game: under Xvfb with a window manager, driven with xdotool as a keyboard user would. Load
# ROM and Screen Shot get a typed path and Enter (their file name box completes as it is typed),
# ROM Info and About are opened from the menus and closed with Enter. After each, a controller
# key must reach the cartridge pad_changes, which keeps every change of its buttons in its
# battery file; F3 must free it and Esc end the program.
#   desktop_dialog_keys_test.sh ZARVEX PAD_CHANGES_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool xwininfo xprop python3
[[ -f $rom ]] || fail "no test cartridge at $rom"

private_home run
xvfb_start
wm_start
zarvex_start "$zarvex"
sleep 1

# menu_item TITLE_RIGHTS DOWNS: opens the File menu with a click at its title, walks right to
# another menu and down to an item, and chooses it.
menu_item() {
  xdotool mousemove --window "$wid" 12 10 click 1
  sleep 0.5
  local i
  for ((i = 0; i < $1; ++i)); do xdotool key Right; sleep 0.1; done
  for ((i = 0; i < $2; ++i)); do xdotool key Down; sleep 0.1; done
  xdotool key Return
}

# no_window_left DIALOG: the dialog has gone, and no other window of the program (a completion
# list, a menu) is left on the screen, also a while after it closed.
no_window_left() {
  window_gone "$1" || fail "the dialog \"$1\" did not close"
  sleep 1.5  # past the intro after Load ROM
  local id
  for id in $(xdotool search --onlyvisible --pid "$zarvex_pid" 2>/dev/null); do
    [[ $id == "$wid" ]] && continue
    fail "after \"$1\" a window is left over the game: $(xwininfo -id "$id" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
  done
}

# typed_path DIALOG PATH: types the path into the dialog's file name box and presses Enter.
typed_path() {
  visible_window "$1" >/dev/null || fail "the dialog \"$1\" did not open"
  sleep 0.5
  xdotool type --delay 20 "$2"
  sleep 0.2
  xdotool key Return
  no_window_left "$1"
}

xdotool key F2
typed_path "Load ROM ..." "$rom"
hold Next  # Page Down: B

menu_item 0 3  # File > Screen Shot
typed_path "Save Screen Shot as ..." "$work/run/shot.bmp"
[[ -f shot.bmp ]] || fail "no screen shot $work/run/shot.bmp"
hold Prior  # Page Up: A

menu_item 0 4  # File > ROM Info
visible_window "ROM Info" >/dev/null || fail "the dialog \"ROM Info\" did not open"
sleep 0.3
xdotool key Return
no_window_left "ROM Info"
hold Next

menu_item 4 1  # Help > About
visible_window About >/dev/null || fail "the dialog \"About\" did not open"
sleep 0.3
xdotool key Return
no_window_left About
hold Prior

xdotool key F3
for _ in $(seq 50); do
  [[ -f pad_changes.sav ]] && break
  sleep 0.1
done
[[ -f pad_changes.sav ]] || fail "F3 did not free the cartridge: no battery file pad_changes.sav"
zarvex_quit

# Menu and dialog keys (arrows, Enter) press directions and Start: only the A and B bits of the
# changes are looked at, with repeats merged.
python3 - "$xvfb_support" pad_changes.sav <<'PYTHON' || fail "the cartridge did not see the keys after the dialogs"
import sys

sys.path.insert(0, sys.argv[1])
from pad_changes import check_a_and_b_changes

# B after Load ROM, A, B, A
check_a_and_b_changes(sys.argv[2], [0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x00])
PYTHON

echo "PASS"
