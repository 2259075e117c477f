# Sourced by the test and run commands: a private Wine world inside the build
# tree.  Sets WINEPREFIX, HOME, DISPLAY; starts Xvfb and a warmed wineserver;
# stop_wine_env stops exactly what was started here.  The prefix is a copy of
# the prepared one (build/wine-template, made once per build), as are the
# worlds of the tests that have one of their own (scripts/test-world.sh).
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$top/build}

# One prefix layout on every machine: a 64-bit prefix, whose server and
# helper processes are native programs; our 32-bit programs run beside them
# (under qemu-i386 where the kernel cannot execute them, see setup.sh).
export WINEARCH=win64
export WINEDEBUG=-all
# No HID bus driver: there are no joysticks here, and its polling thread
# keeps a tenth of a core busy in every Wine world.
export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys=d"
# Mesa draws with two threads: by default it starts one per core in every
# process that draws, and several worlds draw at once.
export LP_NUM_THREADS=2
wine_template=$build/wine-template

wine_env_pids=()

# Wine's own tools run as 64-bit programs: native even where our 32-bit
# programs are emulated, and they see the 64-bit registry view.
wine_admin() {
    /usr/lib/wine/wine64 "$@" </dev/null >/dev/null 2>&1 || true
}

# A home (folder $1) whose ALSA default device writes a WAV file ($2) that a
# test can read back.
make_sound_home() {
    mkdir -p "$1"
    cat > "$1/.asoundrc" <<ASOUND
pcm.!default { type plug; slave { pcm "sinkfile"; format S16_LE; rate 44100; channels 2 } }
pcm.sinkfile { type file; slave.pcm "null"; file "$2"; format "wav" }
ASOUND
}

# Xvfb on a free display (other worlds may be starting one at the same
# time); sets DISPLAY.
start_xvfb() {
    local n=$((90 + RANDOM % 4000))
    while :; do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
            Xvfb :$n -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
            local pid=$!
            for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
            if kill -0 $pid 2>/dev/null && [ -e /tmp/.X11-unix/X$n ]; then
                wine_env_pids+=($pid)
                break
            fi
            kill $pid 2>/dev/null || true
        fi
        n=$((n + 1 + RANDOM % 50))
    done
    export DISPLAY=:$n
}

# The prepared prefix, made once per build: a virtual desktop, drive R: a
# CD-ROM, no debugger.  Callers hold build/wine-template.lock.
make_wine_template() {
    [ -f "$wine_template/.tessel-ready" ] && return 0
    echo "wine: preparing the prefix in $wine_template"
    rm -rf "$wine_template"
    (
        export WINEPREFIX=$wine_template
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
    )
    rm -rf "$wine_template/drive_c/users/"*/Temp/*
    touch "$wine_template/.tessel-ready"
}

prepare_wine_template() {
    mkdir -p "$build"
    (
        flock 9
        make_wine_template
    ) 9>"$build/wine-template.lock"
}

# A copy of the prepared prefix at $1.  Wine's libraries, programs and
# tables are hard links: nothing writes them once the prefix is made.  Every
# other file is a copy of its own, since Wine rewrites some in place (the
# .ini files).
copy_wine_template() {
    local to=$1
    local shared='.*\.(dll|exe|com|drv|sys|vxd|ocx|cpl|acm|ax|ds|tlb|nls|mod|icm|msstyles)'
    rm -rf "$to"
    mkdir -p "$to"
    (
        cd "$wine_template" || exit 1
        find . -type d -print0 | (cd "$to" && xargs -0 mkdir -p)
        find . -regextype egrep -type f -iregex "$shared" -print0 | xargs -0 cp -l --parents -t "$to"
        find . -regextype egrep ! -type d ! -name .tessel-ready \( -type l -o ! -iregex "$shared" \) -print0 |
            xargs -0 -r cp -a --parents -t "$to"
    )
}

# A persistent, warmed server for the prefix, so that no test starts Wine's
# services with CTest's pipes in its hands.  It lingers $1 seconds after its
# last client (none given: until stopped).
start_wineserver() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p${1:-} </dev/null >/dev/null 2>&1
    wine_admin cmd /c exit
}

start_wine_env() {
    export WINEPREFIX=$build/wineprefix
    export HOME=$build/home
    export TESSEL_SOUND_SINK=$build/home/sound-sink.wav
    export TESSEL_TEST_CD=$build/test-cd
    mkdir -p "$TESSEL_TEST_CD"
    make_sound_home "$HOME" "$TESSEL_SOUND_SINK"
    start_xvfb
    prepare_wine_template
    # A fresh copy each run: what one run's tests wrote into the registry
    # does not reach the next.
    wineserver -k >/dev/null 2>&1 || true
    copy_wine_template "$WINEPREFIX"
    ln -sfn "$TESSEL_TEST_CD" "$WINEPREFIX/dosdevices/r:"
    start_wineserver
}

stop_wine_env() {
    wineserver -k >/dev/null 2>&1 || true
    for pid in "${wine_env_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wine_env_pids=()
}
