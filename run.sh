#!/usr/bin/env bash
# Installs what is missing, builds Zarvex and runs a cartridge: ./run.sh [ROM] [options]
# With no ROM it runs Zarvex's own demo cartridge. With a display it opens the window; without
# one it runs the cartridge headless and writes a screen shot of the last frame.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build/release"

"$here/scripts/install-deps.sh"
"$here/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZARVEX_BUILD_TESTS=OFF
cmake --build "$build"

rom="$build/roms/zarvex-demo.nes"
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  rom="$1"
  shift
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/zarvex" "$rom"
fi

# Headless: a few seconds of emulated time, then a screen shot of the last frame.
shot="$PWD/zarvex-shot.bmp"
"$build/src/app/zarvex-run" "$rom" --frames 300 --screenshot "$shot" "$@"
echo "Screen shot of the last frame: $shot"
