#!/usr/bin/env bash
# configure.sh DIR [cmake options...]: configures a build directory once, then only rebuilds. A
# -DNAME=VALUE option that the directory's cache does not hold yet (an option added since it was
# configured) configures it again with the options.
set -euo pipefail
dir=$1
shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@"
  exit 0
fi
for option in "$@"; do
  [[ $option == -D*=* ]] || continue
  setting=${option#-D}
  name=${setting%%=*}
  value=${setting#*=}
  if ! grep -qxE "${name}(:[A-Z]+)?=${value//./\\.}" "$dir/CMakeCache.txt"; then
    cmake -S "$(dirname "$0")/.." -B "$dir" "$@"
    exit 0
  fi
done
