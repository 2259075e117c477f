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
# build/title-menu.png once the menu is drawn, and "Quitter" (the fifth
# entry) ends the game.  Keys go to the game's own X window: once the game
# has set its display mode, DirectInput hears only keys typed there.  The
# command ends with the game's exit code (0).
if [ "${1:-}" = ORVEL.EXE ]; then
    game=$build/game-run
    rm -rf "$game"
    mkdir -p "$game"
    cp "$build/bin/ORVEL.EXE" "$game/"
    find "$build/bin" -maxdepth 1 -iname '*.dll' -exec cp {} "$game/" \;
    source "$top/scripts/wine-env.sh"
    trap stop_wine_env EXIT
    start_wine_env
    # The generated CD on drive R: (start_wine_env names its folder).
    rm -rf "${TESSEL_TEST_CD:?}"/*
    cp -r "$build/game-cd/plain/." "$TESSEL_TEST_CD/"
    shot=$build/title-menu.png
    # The picture check needs PIL, which setup.sh installs for the
    # system's Python (another python3 may come first on PATH).
    python=/usr/bin/python3
    [ -x "$python" ] || python=python3
    rm -f "$shot"
    # The game logs the states it enters, "title menu ready", "title cursor
    # N" and "title choice N" to this file (a path relative to its folder).
    export ORVEL_EVENT_LOG=events.log
    log=$game/events.log
    (cd "$game" && exec timeout 600 wine ORVEL.EXE) &
    player=$!
    set +e

    running() { kill -0 "$player" 2>/dev/null; }
    logged() { tr -d '\r' 2>/dev/null <"$log" | grep -qx "$1"; }
    cursor() { tr -d '\r' 2>/dev/null <"$log" | sed -n 's/^title cursor //p' | tail -1; }
    # The renderer dialog, the game window and the video window all bear
    # the game's title; the newest one shown is the one in front.
    game_window() { xdotool search --onlyvisible --name '^Orvel & Tamry$' 2>/dev/null | tail -1; }
    # xdotool actions with the X focus on the game's window (focused again
    # only when it has to be: a new focus resends the keys held).
    to_game() {
        local w
        w=$(game_window)
        [ -n "$w" ] || return 1
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ] || xdotool windowfocus "$w" 2>/dev/null
        xdotool "$@" 2>/dev/null
    }
    # A key held over several frames (the pads read the keyboard once a
    # frame, and a frame is slow under an emulator).
    hold() { to_game keydown "$1"; sleep "$2"; to_game keyup "$1"; }
    # Waits up to $2 seconds until the command $1 succeeds.
    wait_for() {
        for _ in $(seq "$2"); do
            eval "$1" && return 0
            running || return 1
            sleep 1
        done
        return 1
    }

    failed=""
    # The renderer dialog (OK is its default button): Return until the
    # game has entered its first state.
    for _ in $(seq 200); do
        if logged "state 0" || ! running; then break; fi
        [ -n "$(game_window)" ] && to_game key Return
        sleep 2
    done
    logged "state 0" || failed="the game never got past its start"
    [ -n "$failed" ] || wait_for 'logged "title menu ready"' 300 || failed="no title menu"
    # The picture once it shows the menu (the frame logged may reach the
    # screen a frame or two later).
    if [ -z "$failed" ]; then
        failed="the title menu never showed"
        for _ in $(seq 30); do
            w=$(game_window)
            if [ -n "$w" ] && import -window "$w" "$shot" 2>/dev/null &&
               "$python" "$top/scripts/title_menu_shown.py" "$shot" >/dev/null; then
                echo "title menu saved to $shot"
                failed=""
                break
            fi
            sleep 1
        done
    fi
    # "Quitter": Down until the log says the cursor is on line 4 and stays
    # there (a slow frame can take a tap late), then Return until the log
    # says it was chosen.
    if [ -z "$failed" ]; then
        for _ in $(seq 16); do
            at=$(cursor)
            at=${at:-0}
            if [ "$at" = 4 ]; then
                sleep 1
                [ "$(cursor)" = 4 ] && break
                continue
            fi
            if [ "$at" -lt 4 ]; then hold Down 0.4; else hold Up 0.4; fi
            wait_for '[ "$(cursor)" != "'"$at"'" ]' 20
        done
        [ "$(cursor)" = 4 ] || failed="the cursor never reached Quitter"
    fi
    if [ -z "$failed" ]; then
        for _ in 1 2 3 4; do
            hold Return 1.5
            wait_for 'logged "title choice 4"' 30 && break
        done
        logged "title choice 4" || failed="Quitter was never chosen"
    fi
    if [ -n "$failed" ]; then
        echo "ORVEL.EXE: $failed; its log:"
        tr -d '\r' 2>/dev/null <"$log"
        kill "$player" 2>/dev/null
    fi
    wait "$player"
    code=$?
    set -e
    echo "ORVEL.EXE ended with exit code $code (0: \"Quitter\" chosen in the title menu)"
    [ -z "$failed" ] || exit 1
    exit "$code"
fi
