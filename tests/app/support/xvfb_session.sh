# shellcheck shell=bash
# Sourced by the shell tests that run the desktop program under Xvfb: a temporary work folder
# and HOME, an X server of its own (with a window manager when a test asks for one), the program
# and its window, and one cleanup for all of it. A test skips (exit 77) only when Xvfb is absent
# or cannot start; anything else fails.

# shellcheck disable=SC2034  # read by the tests that source this file
xvfb_support=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
skip=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# require_tools TOOL...: Xvfb skips the test when missing, the given tools fail it.
require_tools() {
  command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit $skip; }
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
  done
}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
zarvex_pid=
cleanup() {
  [[ -n $zarvex_pid ]] && kill "$zarvex_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# private_home FOLDER: everything the program or Qt writes stays in the work folder; the test
# then runs in $work/FOLDER.
private_home() {
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/$1"
  chmod 700 "$XDG_RUNTIME_DIR"
  cd "$work/$1" || fail "no work folder"
}

# xvfb_start [WIDTHxHEIGHT]: Xvfb picks a free display itself and writes its number to the given
# descriptor; DISPLAY then points at it.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp \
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
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY QT_QPA_PLATFORM=xcb
}

# wm_start: a window manager on the X server, as on a desktop: it frames, places and maximizes
# windows and moves the focus between them. Openbox runs its start-up command once it manages
# the screen.
wm_start() {
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps.sh)"
  openbox --sm-disable --startup "touch '$work/wm-ready'" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    [[ -e $work/wm-ready ]] && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  fail "the window manager did not start: $(cat "$work/wm.log")"
}

# zarvex_window: waits for the program's window and sets wid to its id.
zarvex_window() {
  wid=$(timeout 20 xdotool search --sync --name "Zarvex v.0.01b" | head -n 1)
  [[ -n $wid ]] || fail "no Zarvex window appeared; program output: $(cat "$work/zarvex.log")"
}

# focus: there is no window manager, so the focus is set directly; keys then go through XTest,
# as a keyboard's would (events sent to one window are ignored by Qt).
focus() {
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
}

# zarvex_start COMMAND...: starts the program, waits for its window and focuses it; sets
# zarvex_pid and wid.
zarvex_start() {
  "$@" >"$work/zarvex.log" 2>&1 &
  zarvex_pid=$!
  zarvex_window
  focus
}

# visible_window TITLE: the id of the visible window of this exact title, waiting up to five
# seconds for it. xdotool gives up on an X error, which a menu closing during its search raises:
# each try is repeated.
visible_window() {
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# window_gone TITLE: waits up to five seconds until no visible window has this exact title.
window_gone() {
  for _ in $(seq 50); do
    [[ -z $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]] && return 0
    sleep 0.1
  done
  return 1
}

# placement: the main window's frame on the screen and whether it is maximized, as
# "LEFT TOP WIDTH HEIGHT maximized|normal" (the frame from the window manager's frame extents).
placement() {
  local x y width height extents state
  x=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
  y=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$wid" | sed -n 's/^ *Width: *//p')
  height=$(xwininfo -id "$wid" | sed -n 's/^ *Height: *//p')
  # left, right, top, bottom; none without a frame
  read -r -a extents < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  [[ ${#extents[@]} -eq 4 ]] || extents=(0 0 0 0)
  state=normal
  if xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
    xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; then
    state=maximized
  fi
  echo "$((x - extents[0])) $((y - extents[2])) $((width + extents[0] + extents[1]))" \
    "$((height + extents[2] + extents[3])) $state"
}

# capture FILE.xwd: the program's window as xwd writes it (read it with xwd_picture.py).
capture() {
  xwd -id "$wid" -silent >"$1" || fail "cannot capture the window"
}

# zarvex_wait_exit: the program must end within ten seconds, with status 0.
zarvex_wait_exit() {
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

# zarvex_quit: Esc to the focus window, then as zarvex_wait_exit.
# A key held long enough for several frames to poll it, then released.
hold() {
  xdotool keydown "$1"
  sleep 0.4
  xdotool keyup "$1"
  sleep 0.3
}

zarvex_quit() {
  xdotool key Escape
  zarvex_wait_exit
}
