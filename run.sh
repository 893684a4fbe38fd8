#!/usr/bin/env bash
# Installs what is missing, builds Zarvex and runs it: ./run.sh [ROM] [options]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/scripts/install-deps.sh"
"$here/scripts/configure.sh" "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DZARVEX_BUILD_TESTS=OFF
cmake --build "$here/build/release"

echo "Zarvex is built; the program to run arrives with the headless runner."
