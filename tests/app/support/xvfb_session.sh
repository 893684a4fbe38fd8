# shellcheck shell=bash
# Sourced by the shell tests that run the desktop program under Xvfb: a temporary work folder
# and HOME, an X server of its own, the program and its window, and one cleanup for all of it.
# A test skips (exit 77) only when Xvfb is absent or cannot start; anything else fails.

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
zarvex_pid=
cleanup() {
  [[ -n $zarvex_pid ]] && kill "$zarvex_pid" 2>/dev/null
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
zarvex_quit() {
  xdotool key Escape
  zarvex_wait_exit
}
