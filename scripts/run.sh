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

# ORVEL.EXE: the game from a folder of its own, the generated CD on R:; the
# renderer dialog is answered, a screenshot of the title menu is saved to
# build/title-menu.png, and "Quitter" (the fifth entry) ends the game.
if [ "${1:-}" = ORVEL.EXE ]; then
    game=$build/game-run
    rm -rf "$game"
    mkdir -p "$game"
    cp "$build/bin/ORVEL.EXE" "$game/"
    find "$build/bin" -maxdepth 1 -iname '*.dll' -exec cp {} "$game/" \;
    source "$top/scripts/wine-env.sh"
    trap stop_wine_env EXIT
    rm -rf "${TESSEL_TEST_CD:?}"/*
    cp -r "$build/game-cd/plain/." "$TESSEL_TEST_CD/"
    start_wine_env
    shot=$build/title-menu.png
    rm -f "$shot"
    # The game logs the states it enters and when the title menu is ready
    # to this file (a path relative to its folder).
    export ORVEL_EVENT_LOG=events.log
    log=$game/events.log
    (
        # The renderer dialog: OK is its default button.
        for _ in $(seq 300); do
            desktop=$(xdotool search --name 'Wine desktop' 2>/dev/null | head -1 || true)
            [ -n "$desktop" ] && break
            sleep 0.5
        done
        sleep 8
        xdotool windowfocus "$desktop" key Return 2>/dev/null
        for _ in $(seq 300); do
            grep -q 'title menu ready' "$log" 2>/dev/null && break
            sleep 1
        done
        sleep 1
        import -window "$desktop" "$shot" && echo "title menu saved to $shot"
        # "Quitter": each key held over several frames (the pads read the
        # keyboard's state once a frame).
        xdotool windowfocus "$desktop"
        for key in Down Down Down Down Return; do
            xdotool keydown $key; sleep 0.6; xdotool keyup $key; sleep 0.6
        done
    ) &
    set +e
    (cd "$game" && timeout 600 wine ORVEL.EXE)
    code=$?
    set -e
    echo "ORVEL.EXE ended with exit code $code (0: \"Quitter\" chosen in the title menu)"
fi

