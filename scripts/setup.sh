#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, then fetches the fonts.
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config clang-format-14
    juce-modules-source libjack-jackd2-dev lv2-dev
    libflac-dev libvorbis-dev libfftw3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    jackd2 jack-tools jalv lilv-utils ardour
    xvfb openbox xdotool imagemagick x11-utils strace
    fluidsynth fluid-soundfont-gm sox lame
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev ffmpeg
    libtag1-dev libsqlite3-dev python3-mutagen python3-distributed
    dpkg-dev file desktop-file-utils
    # The Windows installer is made here; not in setup-windows.sh, whose text keys the
    # cache of the Windows libraries.
    nsis
)

# npm fetches the fonts; a machine that already has Node.js keeps its own.
command -v npm > /dev/null 2>&1 || packages+=(nodejs npm)

bash scripts/install-packages.sh "${packages[@]}"

if [ -f scripts/fetch-resources.sh ]; then
    bash scripts/fetch-resources.sh
fi
