#!/bin/bash
# `cpack -G DEB` of the build makes zarvex_VERSION_ARCH.deb that holds the programs, the desktop
# entry, the icons, the manual pages and the copyright file under /usr, owned by root with the
# usual modes, the programs stripped and the man pages compressed; its control file names the
# SoundFont and the libraries the programs link. Exits 77 when dpkg-deb or dpkg-shlibdeps
# (package dpkg-dev) is missing.
#   deb_package_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (package dpkg-dev)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$work/zarvex_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work")"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb -c"
for file in usr/bin/zarvex usr/bin/zarvex-run usr/share/applications/zarvex.desktop \
  usr/share/metainfo/local.zarvex.Zarvex.metainfo.xml usr/share/icons/hicolor/scalable/apps/zarvex.svg \
  usr/share/icons/hicolor/48x48/apps/zarvex.png usr/share/icons/hicolor/256x256/apps/zarvex.png \
  usr/share/man/man6/zarvex.6.gz usr/share/man/man6/zarvex-run.6.gz \
  usr/share/doc/zarvex/copyright usr/share/doc/zarvex/README.md usr/share/zarvex/zarvex-demo.nes; do
  grep -q " \./$file\$" "$work/contents" || fail "the package has no /$file:$(echo; cat "$work/contents")"
done
grep -qE ' \./usr/lib/([^/]+/)?zarvex/zarvex-midi\.so$' "$work/contents" ||
  fail "the package has no MIDI module:$(echo; cat "$work/contents")"

# Everything under /usr, owned by root; folders 755, programs 755, other files 644.
while read -r mode owner _ _ _ path; do
  [[ $path == ./usr/* || $path == ./ ]] || fail "$path lies outside /usr"
  [[ $owner == root/root ]] || fail "$path is owned by $owner"
  case $mode:$path in
    d*) expected=drwxr-xr-x ;;
    *:./usr/bin/*) expected=-rwxr-xr-x ;;
    *) expected=-rw-r--r-- ;;
  esac
  [[ $mode == "$expected" ]] || fail "$path has mode $mode, expected $expected"
done <"$work/contents"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
for program in zarvex zarvex-run; do
  if command -v readelf >/dev/null; then
    readelf -S "$work/root/usr/bin/$program" | grep -q '\.symtab' && fail "$program is not stripped"
  fi
done
gzip -t "$work/root/usr/share/man/man6/"*.gz || fail "a manual page is not valid gzip"

dpkg-deb -f "$deb" >"$work/control" || fail "dpkg-deb -f"
field() { sed -n "s/^$1: //p" "$work/control"; }
[[ $(field Package) == zarvex ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ -n $(field Maintainer) && -n $(field Description) && -n $(field Section) ]] ||
  fail "the control file lacks Maintainer, Description or Section:$(echo; cat "$work/control")"
depends=$(field Depends)
for package in timgm6mb-soundfont libc6 libstdc++6 libqt6widgets6 libsdl2-2.0-0 libfluidsynth3 librtmidi; do
  [[ $depends == *"$package"* ]] || fail "Depends has no $package: $depends"
done
echo "PASS"
