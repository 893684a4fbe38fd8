#!/usr/bin/env bash
# windows-core-check.sh [BUILD_DIR] [ctest options...]: cross-builds the portable core and its
# tests for 64-bit Windows with MinGW-w64 and runs them under Wine. Needs the Debian packages
# g++-mingw-w64-x86-64 and wine64, and zlib for the target, libz-mingw-w64-dev (it installs
# nothing; scripts/install-deps.sh brings the last); exits 77 when one is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/windows}"
[ $# -gt 0 ] && shift

wine=$(command -v wine64 || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
[ -z "$wine" ] && wine=$(command -v wine || true)
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || [ -z "$wine" ]; then
  echo "SKIP: the Windows core check needs g++-mingw-w64-x86-64 and wine64"
  exit 77
fi
if [ ! -f /usr/x86_64-w64-mingw32/include/zlib.h ]; then
  echo "SKIP: the Windows core check needs zlib for MinGW-w64 (libz-mingw-w64-dev)"
  exit 77
fi

# GoogleTest is built from Debian's sources for the target; there is no prebuilt one for it.
gtest_sources=/usr/src/googletest
[ -f "$gtest_sources/CMakeLists.txt" ] || {
  echo "no GoogleTest sources in $gtest_sources (Debian package googletest)" >&2
  exit 1
}

"$here/scripts/configure.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -DZARVEX_CORE_ONLY=ON -DZARVEX_BUILD_BENCH=OFF -DZARVEX_WERROR=ON \
  -DZARVEX_GTEST_SOURCE_DIR="$gtest_sources" -DZARVEX_WINE="$wine"
cmake --build "$build" -j6

# Wine keeps its Windows installation in a prefix and links its folders to the home folder's:
# both live in the build folder, so nothing reaches the user's files. One Wine server, started
# here and stopped at the end, serves every test program of the run.
export WINEPREFIX="$build/wine/prefix" HOME="$build/wine/home"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$WINEPREFIX" "$HOME"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
if [ -n "$wineserver" ]; then
  trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
  "$wineserver" -p >/dev/null 2>&1 || true
fi
"$wine" cmd /c exit >/dev/null 2>&1 || true

# A test program that Wine fails to start under load ends at once with no output; such a run is
# tried once more, which a real failure of a test fails again.
ctest --test-dir "$build" -j6 --output-on-failure --timeout 300 --repeat until-pass:2 "$@"
