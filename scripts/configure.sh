#!/usr/bin/env bash
# configure.sh DIR [cmake options...]: configures a build directory once, then only rebuilds.
set -euo pipefail
dir=$1
shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@"
fi
