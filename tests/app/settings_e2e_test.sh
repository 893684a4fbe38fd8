#!/bin/bash
# Settings > Options in the desktop program under Xvfb, driven with xdotool: Page Down is B; the
# dialog puts A on Page Down too; after OK the running cartridge sees A and B from Page Down, and
# nothing from Page Up, which no longer has a button. The cartridge pad_changes keeps every
# change of its buttons in its battery file; the settings file keeps the new key.
#   settings_e2e_test.sh ZARVEX PAD_CHANGES_ROM
# Exits 77 (skipped) only when no X server can be started.
set -u

zarvex=$(realpath "$1")
rom=$(realpath "$2")
# shellcheck source=support/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/support/xvfb_session.sh"

require_tools xdotool python3
[[ -f $rom ]] || fail "no test cartridge at $rom"

private_home run
xvfb_start
zarvex_start "$zarvex" "$rom"
sleep 1

hold Next  # Page Down: B

# Settings > Options ...: the File menu opens with a click at its title, the arrows walk past
# Emulation and View to the Settings menu and its only item.
xdotool mousemove --window "$wid" 12 10 click 1
sleep 0.5
xdotool key Right
sleep 0.2
xdotool key Right
sleep 0.2
xdotool key Right
sleep 0.2
xdotool key Down Return
visible_window Settings >/dev/null || fail "the settings dialog did not open"
sleep 0.5

# The focus starts on #1 UP; four Tabs reach A, one Down moves it from PAG UP to PAG DOWN, and
# Enter presses OK.
xdotool key Tab Tab Tab Tab Down
sleep 0.2
xdotool key Return
window_gone Settings || fail "Enter did not close the dialog"
sleep 0.5

hold Next   # Page Down: A and B now
hold Prior  # Page Up: nothing any more

zarvex_quit

# The menu and dialog keys are arrows and Enter, which press directions and Start: only the A
# and B bits of the changes are looked at, with repeats merged.
[[ -f pad_changes.sav ]] || fail "no battery file pad_changes.sav in the current folder"
python3 - "$xvfb_support" pad_changes.sav <<'PYTHON' || fail "the cartridge did not see the keys as expected"
import sys

sys.path.insert(0, sys.argv[1])
from pad_changes import check_a_and_b_changes

# B; none; A and B; none
check_a_and_b_changes(sys.argv[2], [0x02, 0x00, 0x03, 0x00])
PYTHON

conf=$XDG_CONFIG_HOME/Tolvane/Plonder.conf
[[ -f $conf ]] || fail "no settings file $conf"
grep -qxF "BUTTON1%20A=34" "$conf" || fail "$conf does not keep A on Page Down:$(echo; cat "$conf")"
grep -qxF "BUTTON1%20B=34" "$conf" || fail "$conf does not keep B on Page Down:$(echo; cat "$conf")"

echo "PASS"
