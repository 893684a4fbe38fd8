#!/usr/bin/env bash
# Installs what is missing, builds Zarvex with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors and the libretro core, runs every test, and checks that the default (Release)
# build with its tests builds too. Then the portable core is cross-built for Windows and its tests
# run under Wine, when the cross compiler and Wine are installed, and, where clang with libFuzzer
# is there, each fuzz target runs for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/configure.sh build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVEX_SANITIZE=ON \
  -DZARVEX_WERROR=ON -DZARVEX_TEST_HOOKS=ON -DZARVEX_LIBRETRO=ON -DZARVEX_PYTHON=ON
cmake --build build/test
scripts/configure.sh build/default -DCMAKE_BUILD_TYPE=Release -DZARVEX_PYTHON=ON
cmake --build build/default

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
ctest --test-dir build/test --output-on-failure --timeout 300 -j "$jobs" "$@"

status=0
scripts/windows-core-check.sh || status=$?
# 77: the cross compiler or Wine is not installed; the check has said so in one line.
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"

probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  rm -rf "$probe"
  scripts/configure.sh build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DZARVEX_FUZZ=ON -DZARVEX_BUILD_TESTS=OFF -DZARVEX_BUILD_BENCH=OFF
  cmake --build build/fuzz --target zarvex_fuzzers
  FUZZ_BUILD_DIR=build/fuzz tests/fuzz/run-fuzzers.sh 20
else
  rm -rf "$probe"
  echo "clang++ with libFuzzer not found: the fuzz targets are not run"
fi
