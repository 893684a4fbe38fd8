#!/usr/bin/env bash
# Installs the Debian packages Zarvex builds and runs with, only those that are missing. The
# Windows core check's cross compiler and Wine (g++-mingw-w64-x86-64, wine64) are left to the
# developer: scripts/windows-core-check.sh skips without them; zlib built for it
# (libz-mingw-w64-dev) is small and installed here.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config cc65
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libsdl2-dev libfluidsynth-dev librtmidi-dev timgm6mb-soundfont
  xvfb xauth xdotool x11-apps x11-utils openbox
  zlib1g-dev libz-mingw-w64-dev libarchive-dev
  desktop-file-utils appstream librsvg2-bin
  fonts-dejavu-core fonts-noto-core fonts-noto-extra
  clang libclang-rt-14-dev
  retroarch-dev retroarch
  pybind11-dev python3-dev python3-numpy python3-pytest
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
