#!/bin/bash
# The hand-drawn SVG icon shows the picture the program paints: rendered at the sizes of the PNG
# icons, its flat areas have the program's colours pixel for pixel.
#   svg_icon_test.sh ZARVEX_SVG ZARVEX_ICON_RENDER
set -u
svg=$1
render=$2
command -v rsvg-convert >/dev/null || { echo "SKIP: rsvg-convert is not installed (package librsvg2-bin)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
chmod 700 "$work"
status=0
for size in 48 256; do
  rsvg-convert -w $size -h $size "$svg" -o "$work/svg-$size.png" || { echo "FAIL: rsvg-convert"; exit 1; }
  echo -n "$size px: "
  "$render" --compare "$work/svg-$size.png" || status=1
done
exit $status
