#!/usr/bin/env bash
# configure.sh DIR [cmake options...]: configures a build directory once, then only rebuilds; a
# tree configured before with other options (a new one that ./test.sh turns on) is configured
# again with these.
set -euo pipefail
dir=$1
shift
options="$*"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.configure-options" 2>/dev/null)" != "$options" ]; then
  cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@"
  printf '%s' "$options" >"$dir/.configure-options"
fi
