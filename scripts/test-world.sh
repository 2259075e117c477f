#!/usr/bin/env bash
# CTest's command for every test program: test-world.sh BUILD PROGRAM ARGS...
# runs the program under Wine.  A test marked TESSEL_WORLD=own (one that sets
# display modes, types keys, plays into the sound sink or puts a CD on drive
# R:) runs in a Wine world of its own, made for the run and removed after
# it: an X server, a copy of the prepared prefix, a CD folder as drive R:
# and a home whose ALSA device writes a sound sink of its own.  So such
# tests run side by side.  The others share the world of the test command.
set -u
export BUILD_DIR=$1
shift

# Runs the program with its output going through a file that tail copies to
# CTest.  Wine starts a desktop's explorer.exe from whichever program first
# needs that desktop, and the explorer keeps that program's stderr for as
# long as the world lives: left on CTest's pipe, it held a finished test open
# until its time limit.
run_program() {
    local out status
    out=$(mktemp "${TMPDIR:-/tmp}/tessel-test.XXXXXX")
    wine "$@" >"$out" 2>&1 &
    local pid=$!
    tail -n +1 -s 0.2 -f --pid=$pid "$out"
    wait $pid
    status=$?
    rm -f "$out"
    return $status
}

if [ "${TESSEL_WORLD:-}" != own ]; then
    run_program "$@"
    exit
fi
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

mkdir -p "$build/worlds"
world=$(mktemp -d "$build/worlds/$(basename "$1" .exe).XXXXXX")
stop_world() {
    stop_wine_env
    # The server writes the registry as it goes; the folder goes once it has.
    for _ in 1 2 3 4 5; do rm -rf "$world" 2>/dev/null && break; sleep 1; done
}
trap stop_world EXIT
trap 'exit 143' TERM INT

export WINEPREFIX=$world/prefix
export HOME=$world/home
export TESSEL_SOUND_SINK=$HOME/sound-sink.wav
export TESSEL_TEST_CD=$world/cd
# Mesa's compiled shaders are kept once for all worlds.
export XDG_CACHE_HOME=$build/home/.cache
mkdir -p "$TESSEL_TEST_CD" "$XDG_CACHE_HOME"
make_sound_home "$HOME" "$TESSEL_SOUND_SINK"
prepare_wine_template
copy_wine_template "$WINEPREFIX"
ln -sfn "$TESSEL_TEST_CD" "$WINEPREFIX/dosdevices/r:"
start_xvfb
# Lingering a while after its last client: it still ends should this
# script be killed before it could stop it.
start_wineserver 30

run_program "$@"
