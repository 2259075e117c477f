#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
echo
echo "Built into $build/bin:"
for f in TESSKERN.dll tessel3d.dll devpick.dll ORVEL.EXE parhost.exe launcher.exe consolrt.dll; do
    if [ -e "$build/bin/$f" ] || ls "$build/bin" | grep -qix "$f"; then echo "  $f"; fi
done
