#!/usr/bin/env bash
# Installs the Windows cross toolchain and wine from Debian, then builds the few libraries
# Debian does not package for mingw (PNG, JPEG, Ogg, Vorbis, FLAC, GoogleTest) from
# Debian's own source packages into .deps/windows (git-ignored). The built libraries are
# kept in the user's cache folder, keyed by this script and the source versions, so a
# second run, or another clone on the same machine, only copies them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

sources=(libogg libpng1.6 libjpeg-turbo libvorbis flac googletest)
prefix="$root/.deps/windows"

# A private apt configuration that only knows Debian's source index, so nothing of the
# machine's own apt set-up changes.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
    > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -qq

versions=""
for s in "${sources[@]}"; do
    versions+="$s=$(apt-cache "${apt_opts[@]}" showsrc "$s" | awk '/^Version:/ { print $2; exit }') "
done
key=$( (echo "$versions"; cat "$0" cmake/MingwToolchain.cmake) | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vyr-key/windows-deps-$key"

if [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; then
    exit 0
fi

if [ ! -f "$cache/.key" ]; then
    (cd "$work" && apt-get "${apt_opts[@]}" source -qq --download-only "${sources[@]}" > /dev/null)
    for dsc in "$work"/*.dsc; do
        (cd "$work" && dpkg-source -q -x --no-check "$dsc" > /dev/null)
    done
    staging="$work/prefix"
    toolchain="$root/cmake/MingwToolchain.cmake"
    build_one() {
        local name=$1
        shift
        local src
        src=$(find "$work" -maxdepth 1 -type d -name "$name-*" | head -n 1)
        cmake -S "$src" -B "$work/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DVYR_WINDOWS_DEPS_PREFIX="$staging" -DCMAKE_INSTALL_PREFIX="$staging" \
            -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" > "$work/$name.log" 2>&1 \
            && cmake --build "$work/build-$name" -j"$(nproc)" >> "$work/$name.log" 2>&1 \
            && cmake --install "$work/build-$name" >> "$work/$name.log" 2>&1 \
            || { tail -n 40 "$work/$name.log" >&2; echo "building $name for Windows failed" >&2; exit 1; }
    }
    build_one libogg
    build_one libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    build_one libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    build_one libvorbis
    build_one flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
        -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DWITH_STACK_PROTECTOR=OFF
    build_one googletest

    # JUCE reads the JPEG library's internals, and declares its boolean type itself
    # even after the Windows headers: the header must not leave it out then.
    cp "$(find "$work" -maxdepth 2 -name jpegint.h | head -n 1)" "$staging/include/"
    sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1|' "$staging/include/jconfig.h"

    # The libraries move from the staging folder to the cache and then into the clone:
    # their pkg-config files name their folder relative to themselves.
    find "$staging" -name '*.pc' -exec sed -i "s|$staging|\${pcfiledir}/../..|g" {} +

    rm -rf "$cache.tmp"
    mkdir -p "$(dirname "$cache")"
    cp -a "$staging" "$cache.tmp"
    echo "$key" > "$cache.tmp/.key"
    rm -rf "$cache"
    mv "$cache.tmp" "$cache"
    # Older builds of these libraries are no longer used.
    find "$(dirname "$cache")" -maxdepth 1 -name 'windows-deps-*' ! -name "$(basename "$cache")" -exec rm -rf {} +
fi

rm -rf "$prefix.tmp"
mkdir -p "$(dirname "$prefix")"
cp -a "$cache" "$prefix.tmp"
rm -rf "$prefix"
mv "$prefix.tmp" "$prefix"
echo "Windows libraries ready in .deps/windows"
