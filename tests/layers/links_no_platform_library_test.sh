#!/usr/bin/env bash
# links_no_platform_library_test.sh PATTERN PROGRAM...: fails when the dynamic linker would load a
# library whose file name matches the extended regular expression PATTERN for any PROGRAM,
# directly or through another library. Exits 77 (skipped) without ldd.
set -uo pipefail
pattern="$1"
shift
command -v ldd >/dev/null || { echo "SKIP: no ldd"; exit 77; }

status=0
for program in "$@"; do
  if ! libraries=$(ldd "$program" 2>&1); then
    echo "ldd cannot read $program: $libraries" >&2
    status=1
    continue
  fi
  found=$(awk '{print $1}' <<<"$libraries" | grep -E "^($pattern)" || true)
  if [ -n "$found" ]; then
    echo "$program links:" $found >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "none of $# programs links $pattern"
exit $status
