#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian),
# and makes 32-bit x86 programs runnable: on a kernel that cannot execute
# them, through QEMU's user-mode emulator registered with binfmt_misc.
set -euo pipefail

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

packages=(
    g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686 googletest cmake make
    wine wine32:i386 wine64 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
    # X extensions Wine's 32-bit side loads when present; without XComposite
    # it draws OpenGL into GLX pixmaps, which Mesa's X server errors end.
    libxcomposite1:i386 libxrender1:i386 libxrandr2:i386 libxinerama1:i386 libxi6:i386 libxcursor1:i386
    xvfb xauth x11-utils
    sox jlha-utils lhasa imagemagick python3-pil xdotool ffmpeg icoutils fonts-dejavu-core unifont
    # The fuzz targets' host build: libFuzzer and the sanitizers' run time,
    # and the symboliser that names the lines of a finding.
    clang libclang-rt-dev llvm
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

apt_updated=0
apt_install() {
    if [ $apt_updated -eq 0 ]; then
        $SUDO apt-get update -q
        apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "setup: installing ${missing[*]}"
    dpkg --print-foreign-architectures | grep -q i386 || $SUDO dpkg --add-architecture i386
    apt_install "${missing[@]}"
fi

# Does this kernel execute i386 ELF files?  Ask it by running one (the
# 32-bit dynamic loader, which wine32 brings); uname does not tell.
runs_i386() { /lib/ld-linux.so.2 --version >/dev/null 2>&1; }
runs_i386 && exit 0

binfmt=/proc/sys/fs/binfmt_misc
echo "setup: this kernel does not execute 32-bit x86 programs; they run under qemu-i386"

# Bookworm's own qemu-user (7.2) needs about a minute of CPU to start each
# Wine process; the backports build (10.x) a second or so.  Its suite comes
# from the machine's own Debian source entry (same address and keyring).
qemu_version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null || true)
if ! installed qemu-user || dpkg --compare-versions "$qemu_version" lt 1:10; then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    list=/etc/apt/sources.list.d/tessel-backports.sources
    if [ ! -f "$list" ] && ! grep -rqs "${codename}-backports" /etc/apt/sources.list /etc/apt/sources.list.d; then
        src=$(grep -ls "^Suites:.*\b${codename}\b" /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1 || true)
        if [ -n "$src" ]; then
            # The first stanza naming the release: keep its URIs and keyring.
            awk -v rel="$codename" '
                /^[ \t]*$/ { if (hit) exit; n = 0; next }
                { line[++n] = $0 }
                /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == rel) hit = 1 }
                END { if (hit) for (i = 1; i <= n; i++) {
                          if (line[i] ~ /^Suites:/) line[i] = "Suites: " rel "-backports"
                          print line[i] } }
            ' "$src" | $SUDO tee "$list" >/dev/null
        else
            # One-line format: reuse the first deb line of the release.
            line=$(grep -hs "^deb .* ${codename} " /etc/apt/sources.list /etc/apt/sources.list.d/*.list | head -1 || true)
            [ -n "$line" ] || { echo "setup: no Debian source entry for ${codename} to derive backports from" >&2; exit 1; }
            echo "$line" | sed "s/ ${codename} / ${codename}-backports /" | $SUDO tee "${list%.sources}.list" >/dev/null
        fi
        apt_updated=0
    fi
    echo "setup: installing qemu-user from ${codename}-backports"
    [ $apt_updated -eq 0 ] && { $SUDO apt-get update -q; apt_updated=1; }
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
        -t "${codename}-backports" qemu-user
fi

# Register the emulator for i386 ELF executables (the kernel forgets this at
# every boot).  Flag F opens the emulator now, so it serves every process.
[ -e "$binfmt/register" ] || $SUDO mount -t binfmt_misc binfmt_misc "$binfmt"
if [ ! -e "$binfmt/qemu-i386" ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:F' \
        | $SUDO tee "$binfmt/register" >/dev/null
fi
runs_i386 || { echo "setup: 32-bit programs still do not run under qemu-i386" >&2; exit 1; }
