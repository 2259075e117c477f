# Sourced by the test and run commands: a private Wine world inside the build
# tree.  Sets WINEPREFIX, HOME, DISPLAY; starts Xvfb and a warmed wineserver;
# stop_wine_env stops exactly what was started here.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$top/build}

export WINEPREFIX=$build/wineprefix
export WINEARCH=win32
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

    if [ ! -f "$WINEPREFIX/.tessel-ready" ]; then
        echo "wine: creating the prefix in $WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1 || true
        wineserver -w
        # A virtual desktop: only there are 16-bit display modes offered.
        wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1
        # The test CD: a folder mapped as a CD-ROM drive.
        wine reg add 'HKLM\Software\Wine\Drives' /v 'r:' /d cdrom /f </dev/null >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.tessel-ready"
    fi
    ln -sfn "$TESSEL_TEST_CD" "$WINEPREFIX/dosdevices/r:"

    # A persistent, warmed server, so that no test starts Wine's services
    # with CTest's pipes in its hands.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

stop_wine_env() {
    wineserver -k >/dev/null 2>&1 || true
    for pid in "${wine_env_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wine_env_pids=()
}
