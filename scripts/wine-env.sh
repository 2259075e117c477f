# Sourced by the test and run commands: a private Wine world inside the build
# tree.  Sets WINEPREFIX, HOME, DISPLAY; starts Xvfb and a warmed wineserver;
# stop_wine_env stops exactly what was started here.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$top/build}

export WINEPREFIX=$build/wineprefix
# One prefix layout on every machine: a 64-bit prefix, whose server and
# helper processes are native programs; our 32-bit programs run beside them
# (under qemu-i386 where the kernel cannot execute them, see setup.sh).
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$build/home
export TESSEL_SOUND_SINK=$build/home/sound-sink.wav
export TESSEL_TEST_CD=$build/test-cd
mkdir -p "$HOME" "$TESSEL_TEST_CD"

# Sound goes to a WAV file a test can read back.
cat > "$HOME/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "sinkfile"; format S16_LE; rate 44100; channels 2 } }
pcm.sinkfile { type file; slave.pcm "null"; file "$TESSEL_SOUND_SINK"; format "wav" }
ASOUND

wine_env_pids=()

# Wine's own tools run as 64-bit programs: native even where our 32-bit
# programs are emulated, and they see the 64-bit registry view.
wine_admin() {
    /usr/lib/wine/wine64 "$@" </dev/null >/dev/null 2>&1 || true
}

start_wine_env() {
    # A free X display (another build may be starting one at the same time).
    local n=$((90 + RANDOM % 400))
    while :; do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
            Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
            local pid=$!
            for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
            if kill -0 $pid 2>/dev/null; then
                wine_env_pids+=($pid)
                break
            fi
        fi
        n=$((n + 1))
    done
    export DISPLAY=:$n

    if [ ! -f "$WINEPREFIX/.tessel-ready-win64" ]; then
        echo "wine: creating the prefix in $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        wine_admin wineboot -i
        wineserver -w
        # A virtual desktop: only there are 16-bit display modes offered.
        wine_admin reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
        wine_admin reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
        # The test CD: a folder mapped as a CD-ROM drive (Wine's mount
        # manager is a 64-bit service and reads the 64-bit view).
        wine_admin reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d cdrom /f
        # A crashing program ends at once instead of waiting in the debugger.
        for view in 32 64; do
            wine_admin reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
                /v Debugger /d '' /f /reg:$view
        done
        wineserver -w
        touch "$WINEPREFIX/.tessel-ready-win64"
    fi
    ln -sfn "$TESSEL_TEST_CD" "$WINEPREFIX/dosdevices/r:"

    # A persistent, warmed server, so that no test starts Wine's services
    # with CTest's pipes in its hands.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p
    wine_admin cmd /c exit
}

stop_wine_env() {
    wineserver -k >/dev/null 2>&1 || true
    for pid in "${wine_env_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wine_env_pids=()
}
