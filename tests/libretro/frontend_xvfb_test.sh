#!/bin/bash
# The real frontend runs the core under Xvfb for 600 frames of the demo and takes its screen shot
# of the last one, which must equal the tests' own frontend's frame 600 pixel for pixel. The
# frontend has a config of its own in a temporary folder: no audio driver, the OpenGL video
# driver (Mesa's software renderer under Xvfb), its saves in its own folders.
#   frontend_xvfb_test.sh CORE COMPARE_SHOT DEMO_ROM XVFB_SUPPORT_DIR SANITIZED(ON/OFF)
# Exits 77 (skipped) when retroarch is not installed or no X server can be started.
set -u

core=$(realpath "$1")
compare=$(realpath "$2")
rom=$(realpath "$3")
# shellcheck source=../app/support/xvfb_session.sh
source "$4/xvfb_session.sh"
sanitized=$5

command -v retroarch >/dev/null || { echo "SKIP: retroarch is not installed"; exit $skip; }
require_tools
[[ -f $rom ]] || fail "no demo cartridge at $rom"

private_home run
xvfb_start
mkdir -p "$work/shots" "$work/saves" "$work/states"
cat >"$work/retroarch.cfg" <<CONFIG
audio_driver = "null"
audio_enable = "false"
video_driver = "gl"
video_vsync = "false"
video_gpu_screenshot = "false"
menu_driver = "rgui"
config_save_on_exit = "false"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
screenshot_directory = "$work/shots"
CONFIG

# A core built with the sanitizers needs their run-time libraries first in the uninstrumented
# frontend; the frontend's own leaks are not the core's.
environment=()
if [[ $sanitized == ON ]]; then
  environment=("LD_PRELOAD=$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)"
               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
fi
shot=$work/shots/frame600.png
env "${environment[@]}" timeout 60 retroarch --config="$work/retroarch.cfg" --verbose \
  -L "$core" "$rom" --max-frames=600 --max-frames-ss --max-frames-ss-path="$shot" \
  >"$work/retroarch.log" 2>&1 || fail "retroarch ended with status $?: $(tail -20 "$work/retroarch.log")"
[[ -s $shot ]] || fail "no screen shot: $(tail -20 "$work/retroarch.log")"
grep -q 'Sound: ' "$work/retroarch.log" || fail "the core did not say where its sound goes"
grep 'Sound: ' "$work/retroarch.log" | head -n 1

"$compare" "$rom" 600 "$shot" || fail "the frontend's frame 600 differs from the harness's"
# The frontend keeps the battery RAM in its own save folder; the core writes nothing.
[[ $(stat -c %s "$work/saves/zarvex-demo.srm" 2>/dev/null) == 8192 ]] ||
  fail "no 8 KiB save in the frontend's folder: $(ls -l "$work/saves")"
[[ -z $(ls -A "$work/run") ]] || fail "files beside the frontend: $(ls -A "$work/run")"
[[ ! -e ${rom%.nes}.sav ]] || fail "a battery file beside the game"
echo "PASS"
