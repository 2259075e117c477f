#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian).
set -euo pipefail

packages=(
    g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686 googletest cmake make
    wine wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
    xvfb xauth x11-utils
    sox jlha-utils lhasa imagemagick python3-pil xdotool ffmpeg fonts-dejavu-core unifont
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
dpkg --print-foreign-architectures | grep -q i386 || $SUDO dpkg --add-architecture i386
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
