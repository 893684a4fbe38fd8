#!/bin/bash
# `cmake --install` of the build into a temporary prefix puts every file in its place, and the
# installed programs run from there: zarvex-run --help and --list-midi-ports (which loads the
# installed MIDI module), and the installed demo cartridge for 60 frames, which writes its
# battery file to the current directory; with the Python module built, the installed package
# steps the installed demo.
#   installed_tree_test.sh BUILD_DIR
set -u
build=$1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME" "$work/run"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"

for file in bin/zarvex bin/zarvex-run share/applications/zarvex.desktop \
  share/metainfo/local.zarvex.Zarvex.metainfo.xml share/icons/hicolor/scalable/apps/zarvex.svg \
  share/icons/hicolor/48x48/apps/zarvex.png share/icons/hicolor/256x256/apps/zarvex.png \
  share/zarvex/zarvex-demo.nes share/doc/zarvex/README.md share/doc/zarvex/copyright; do
  [[ -s $prefix/$file ]] || fail "nothing installed at $file"
done
ls "$prefix"/lib*/zarvex/zarvex-midi.so >/dev/null 2>&1 || fail "no MIDI module lib/zarvex/zarvex-midi.so"
# A build with the libretro core installs it with its information file where the frontend looks.
if [[ -f $build/src/libretro/zarvex_libretro.so ]]; then
  ls "$prefix"/lib*/libretro/zarvex_libretro.so >/dev/null 2>&1 ||
    fail "no libretro core lib/libretro/zarvex_libretro.so"
  grep -q '^savestate_features = "deterministic"$' "$prefix/share/libretro/info/zarvex_libretro.info" ||
    fail "no information file share/libretro/info/zarvex_libretro.info beside the core"
fi
for program in zarvex zarvex-run; do
  [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
  ls "$prefix"/share/man/man6/$program.6* >/dev/null 2>&1 || fail "no manual page $program.6"
done

# Each PNG is as large as the folder it is in says (width and height from its IHDR chunk).
for size in 48 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/zarvex.png
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [[ $width -eq $size && $height -eq $size ]] || fail "$size px icon is ${width} x ${height}"
done

# The manual pages format without a warning.
if command -v groff >/dev/null; then
  for page in "$prefix"/share/man/man6/*; do
    warnings=$( (if [[ $page == *.gz ]]; then zcat "$page"; else cat "$page"; fi) |
      LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [[ -z $warnings ]] || fail "groff warns about $(basename "$page"): $warnings"
  done
fi

# The desktop entry starts the installed program, and the whole tree fits the AppStream rules.
exec_line=$(grep -m1 '^Exec=' "$prefix/share/applications/zarvex.desktop")
[[ -x $prefix/bin/$(echo "${exec_line#Exec=}" | cut -d' ' -f1) ]] || fail "$exec_line names no installed program"
# A file manager offers it for images first, and for archives of them, one file at a time.
[[ $exec_line == *' %f' ]] || fail "$exec_line does not take one file"
mime_line=$(grep -m1 '^MimeType=' "$prefix/share/applications/zarvex.desktop")
[[ $mime_line == MimeType=application/x-nes-rom\;* ]] || fail "$mime_line: the NES type is not first"
for type in application/zip application/x-7z-compressed application/gzip; do
  [[ $mime_line == *"$type;"* ]] || fail "$mime_line: no $type"
done
# The licence, in words a package tool reads.
grep -qx '<project_license>MIT</project_license>' <(sed 's/^ *//' "$prefix"/share/metainfo/*.xml) ||
  fail "the metadata names no MIT project licence"
grep -qx 'License: MIT' "$prefix/share/doc/zarvex/copyright" || fail "the copyright file names no MIT licence"
grep -qi 'all rights reserved' "$prefix/share/doc/zarvex/copyright" "$prefix/share/doc/zarvex/README.md" &&
  fail "a document still says all rights are reserved"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
fi

cd "$work/run" || fail "no run folder"
"$prefix/bin/zarvex-run" --help >"$work/help.txt" 2>&1 || fail "zarvex-run --help: $(cat "$work/help.txt")"
head -n 1 "$work/help.txt" | grep -q '^Usage: zarvex-run ROM' || fail "zarvex-run --help printed: $(cat "$work/help.txt")"
# The installed runner finds its MIDI module in the installed library folder.
"$prefix/bin/zarvex-run" --list-midi-ports >"$work/ports.txt" 2>&1 ||
  fail "zarvex-run --list-midi-ports: $(cat "$work/ports.txt")"
"$prefix/bin/zarvex" --help >"$work/help.txt" 2>&1 || fail "zarvex --help: $(cat "$work/help.txt")"
grep -q -- '--user-saves' "$work/help.txt" || fail "zarvex --help has no --user-saves"

"$prefix/bin/zarvex-run" "$prefix/share/zarvex/zarvex-demo.nes" --frames 60 >"$work/run.txt" 2>&1
status=$?
[[ $status -eq 0 ]] || fail "the installed demo run exited $status: $(cat "$work/run.txt")"
grep -qxF 'Loading Cartridge : "zarvex-demo.nes".' "$work/run.txt" ||
  fail "the run's log has no loading line: $(cat "$work/run.txt")"
[[ -f zarvex-demo.sav ]] || fail "no battery file zarvex-demo.sav in the current folder"
size=$(stat -c %s zarvex-demo.sav)
[[ $size -eq 8192 ]] || fail "battery file has $size bytes, expected 8192"

# A build with the Python module installs the package zarvex, which runs the installed demo from
# the prefix. ZARVEX_TEST_PYTHON names the interpreter (and ZARVEX_TEST_PYTHON_PRELOAD what a
# sanitized module needs loaded first).
if [[ -f $build/python/zarvex/__init__.py ]]; then
  package=$prefix/lib/python3/dist-packages
  [[ -s $package/zarvex/__init__.py ]] || fail "no Python package at lib/python3/dist-packages/zarvex"
  ls "$package"/zarvex/_machines*.so >/dev/null 2>&1 || fail "no extension module in the Python package"
  ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 LD_PRELOAD=${ZARVEX_TEST_PYTHON_PRELOAD:-} PYTHONPATH=$package "${ZARVEX_TEST_PYTHON:-python3}" -c "
import sys, zarvex
assert zarvex.__file__.startswith(sys.argv[1]), zarvex.__file__
env = zarvex.Env(sys.argv[2])
env.reset(seed=0)
print(env.step(zarvex.RIGHT)[4]['frame'])
" "$package" "$prefix/share/zarvex/zarvex-demo.nes" >"$work/python.txt" 2>&1 ||
    fail "the installed Python package: $(cat "$work/python.txt")"
  [[ $(cat "$work/python.txt") == 4 ]] || fail "the installed package stepped: $(cat "$work/python.txt")"
fi
echo "PASS"
