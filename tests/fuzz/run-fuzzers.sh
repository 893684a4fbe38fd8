#!/usr/bin/env bash
# run-fuzzers.sh SECONDS [TARGET...]: runs each fuzz target (all of them when none is named) for
# SECONDS, one after another, from its seeds: the test cartridges and the files in seeds/. The
# targets come from a build with ZARVEX_FUZZ=ON, by default build/fuzz (FUZZ_BUILD_DIR).
# What a run finds stays in BUILD/fuzz-corpus/TARGET for the next run; an input that crashes is
# kept as BUILD/fuzz-artifacts/TARGET-crash-... and makes the script fail. Prints the executions
# of each target.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:?usage: run-fuzzers.sh SECONDS [TARGET...]}
shift
build=$(realpath "${FUZZ_BUILD_DIR:-$here/../../build/fuzz}")
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_image fuzz_mapper_prg fuzz_input_script fuzz_settings_ini
                                  fuzz_state_file fuzz_state fuzz_archive)
roms=$build/roms

# The mapper target's seeds: the PRG data of each test cartridge, as every mapper.
mapper_seeds() {
  local out=$build/fuzz-seeds/fuzz_mapper_prg rom mapper
  mkdir -p "$out"
  for rom in "$roms"/*.nes; do
    for mapper in 0 1 2 3; do
      { printf "\\x0$mapper\\x10"; tail -c +17 "$rom" | head -c 16384; } \
        >"$out/$(basename "$rom" .nes)-$mapper"
    done
  done
  echo "$out"
}

# The state target's seeds: good states of its cartridge, which the target itself saves.
state_seeds() {
  local out=$build/fuzz-seeds/fuzz_state
  mkdir -p "$out"
  ZARVEX_FUZZ_STATE_SEEDS=$out "$build/tests/fuzz/fuzz_state" >/dev/null 2>&1
  echo "$out"
}

seeds_of() {
  case $1 in
    fuzz_image) echo "$roms" ;;
    fuzz_mapper_prg) mapper_seeds ;;
    fuzz_input_script) echo "$here/seeds/input_script" ;;
    fuzz_settings_ini) echo "$here/seeds/settings_ini" ;;
    fuzz_state_file) echo "$here/seeds/state_file" ;;
    fuzz_state) state_seeds ;;
    fuzz_archive) echo "$here/seeds/archive" ;;
    *) echo "unknown fuzz target $1" >&2; return 1 ;;
  esac
}

status=0
for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/$target
  [[ -x $binary ]] || { echo "$target: not built in $build (ZARVEX_FUZZ=ON)" >&2; exit 1; }
  seeds=$(seeds_of "$target")
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus" "$build/fuzz-artifacts"
  log=$build/fuzz-artifacts/$target.log
  if "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "$target: FAILED, see $log" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
