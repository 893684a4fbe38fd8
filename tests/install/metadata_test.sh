#!/bin/bash
# The desktop entry and the AppStream metadata pass their validators without a warning.
#   metadata_test.sh PACKAGING_DIR
set -u
dir=$1
skipped=0
status=0

if command -v desktop-file-validate >/dev/null; then
  # It exits 0 after mere warnings, so any output counts as a failure.
  report=$(desktop-file-validate "$dir/zarvex.desktop" 2>&1)
  if [[ $? -ne 0 || -n $report ]]; then
    echo "FAIL: desktop-file-validate zarvex.desktop:"
    echo "$report"
    status=1
  fi
else
  echo "desktop-file-validate is not installed (package desktop-file-utils)"
  skipped=$((skipped + 1))
fi

if command -v appstreamcli >/dev/null; then
  for file in "$dir"/*.metainfo.xml; do
    appstreamcli validate --no-net "$file" || { echo "FAIL: appstreamcli validate $file"; status=1; }
  done
else
  echo "appstreamcli is not installed (package appstream)"
  skipped=$((skipped + 1))
fi

[[ $status -ne 0 ]] && exit $status
[[ $skipped -eq 2 ]] && { echo "SKIP: no validator installed"; exit 77; }
echo "PASS"
