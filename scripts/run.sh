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

# With no program named, run the sample script application through parhost
# in a folder of its own (parhost, the kernel and the application's files).
if [ $# -eq 0 ]; then
    demo=$build/demo
    rm -rf "$demo"
    mkdir -p "$demo"
    cp "$build/bin/parhost.exe" "$demo/"
    find "$build/bin" -maxdepth 1 -iname '*.dll' -exec cp {} "$demo/" \;
    cp -r "$build/bin/parhost-demo/." "$demo/"
    source "$top/scripts/wine-env.sh"
    trap stop_wine_env EXIT
    start_wine_env
    # The sample ends by showing its results in a report; answer it with
    # Abort (the report's "a" key) once it is there.
    (
        for _ in $(seq 150); do
            box=$(xdotool search --name '^Tessel Demo$' 2>/dev/null | head -1 || true)
            if [ -n "$box" ]; then
                sleep 1
                xdotool key --window "$box" a 2>/dev/null
                break
            fi
            sleep 0.2
        done
    ) &
    set +e
    (cd "$demo" && timeout 120 wine parhost.exe)
    code=$?
    set -e
    echo "parhost ended with exit code $code (3: the application ended its scripts)"
fi
