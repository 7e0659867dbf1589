#!/usr/bin/env bash
# Installs the Windows cross toolchain and wine from Debian, then builds the few libraries
# Debian does not package for mingw (PNG, JPEG, Ogg, Vorbis, FLAC, GoogleTest, and for the
# analyser TagLib, SQLite and a small FFmpeg) from Debian's own source packages, at the
# versions listed in scripts/windows-sources.txt, into .deps/windows (git-ignored). The
# built libraries are kept in the user's cache folder, keyed by that list, this script and
# the toolchain file, so a second run, or another clone on the same machine, only copies
# them, with no network: apt runs only when that key has no built libraries yet.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev tcl libutfcpp-dev)
bash scripts/install-packages.sh "${packages[@]}"

list="scripts/windows-sources.txt"
sources=()
declare -A wanted=()
while read -r name version; do
    sources+=("$name")
    wanted[$name]=$version
done < <(grep -v -e '^#' -e '^[[:space:]]*$' "$list")
prefix="$root/.deps/windows"

key=$(cat "$list" "$0" cmake/MingwToolchain.cmake | sha256sum | cut -c1-16)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vyr-key/windows-deps-$key"

# Built with other versions than the list's (see below): said on every run until the list
# names what the archive has.
report_substitutes() {
    if [ -s "$1/.substituted" ]; then
        echo "setup-windows: built from other versions than $list names (Debian's archive no longer" >&2
        echo "has them); update these lines of $list:" >&2
        sed 's/^/    /' "$1/.substituted" >&2
    fi
}

if [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; then
    report_substitutes "$prefix"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -f "$cache/.key" ]; then
    # A private apt configuration that only knows Debian's source index, so nothing of the
    # machine's own apt set-up changes.
    apt_dir="$work/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
        > "$apt_dir/sources.list"
    apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" update -qq \
        || { echo "setup-windows: the Windows libraries for $list are not built yet, and that needs Debian's archive" >&2; exit 1; }

    # The listed version of each source; when the archive has moved on (a point release
    # replaces a version), the archive's own, noted so that the list can follow.
    requests=()
    : > "$work/.substituted"
    for s in "${sources[@]}"; do
        available=$(apt-cache "${apt_opts[@]}" showsrc "$s" 2> /dev/null | awk '/^Version:/ { print $2 }' || true)
        if grep -qxF -- "${wanted[$s]}" <<< "$available"; then
            requests+=("$s=${wanted[$s]}")
        else
            current=$(head -n 1 <<< "$available")
            [ -n "$current" ] || { echo "setup-windows: Debian's archive has no source package $s" >&2; exit 1; }
            echo "$s $current (listed: ${wanted[$s]})" >> "$work/.substituted"
            requests+=("$s=$current")
        fi
    done
    report_substitutes "$work"

    (cd "$work" && apt-get "${apt_opts[@]}" source -qq --download-only "${requests[@]}" > /dev/null)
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
    # SQLite the simple way: its one-file form, made by its own build on this machine
    # (which needs tclsh), compiled into a static library.
    build_sqlite() {
        local src log="$work/sqlite3.log"
        src=$(find "$work" -maxdepth 1 -type d -name "sqlite3-*" | head -n 1)
        mkdir -p "$work/build-sqlite3" "$staging/lib/pkgconfig" "$staging/include"
        (cd "$work/build-sqlite3" && "$src/configure" --disable-tcl && make sqlite3.c \
            && x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o \
            && x86_64-w64-mingw32-ar rcs "$staging/lib/libsqlite3.a" sqlite3.o) > "$log" 2>&1 \
            || { tail -n 40 "$log" >&2; echo "building sqlite3 for Windows failed" >&2; exit 1; }
        cp "$work/build-sqlite3/sqlite3.h" "$staging/include/"
        printf '%s\n' "prefix=$staging" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
            'Name: SQLite' 'Description: SQL database engine' "Version: $(cat "$src/VERSION")" \
            'Libs: -L${libdir} -lsqlite3' 'Cflags: -I${includedir}' > "$staging/lib/pkgconfig/sqlite3.pc"
    }
    # FFmpeg with only what the analyser decodes (measured: about two minutes on two
    # cores); no assembly, so no assembler is needed.
    build_ffmpeg() {
        local src log="$work/ffmpeg.log"
        src=$(find "$work" -maxdepth 1 -type d -name "ffmpeg-*" | head -n 1)
        (cd "$src" && ./configure --prefix="$staging" --arch=x86_64 --target-os=mingw32 \
            --cross-prefix=x86_64-w64-mingw32- --cc=x86_64-w64-mingw32-gcc-posix \
            --enable-static --disable-shared --disable-programs --disable-doc --disable-debug \
            --disable-everything --disable-autodetect --disable-network --disable-x86asm \
            --disable-avdevice --disable-avfilter --disable-swscale --disable-postproc --enable-swresample \
            --enable-decoder=mp3float,mp3,aac,aac_latm,alac,opus,vorbis,flac,pcm_s16le,pcm_s16be,pcm_s24le,pcm_s24be,pcm_s32le,pcm_s32be,pcm_f32le,pcm_f32be,pcm_f64le,pcm_f64be,pcm_u8,pcm_s8,pcm_alaw,pcm_mulaw \
            --enable-demuxer=mp3,mov,ogg,flac,wav,aiff,matroska,aac,w64,caf,au \
            --enable-parser=mpegaudio,aac,aac_latm,flac,opus,vorbis \
            && make -j"$(nproc)" && make install) > "$log" 2>&1 \
            || { tail -n 40 "$log" >&2; echo "building ffmpeg for Windows failed" >&2; exit 1; }
    }
    build_one libogg
    build_one libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    build_one libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    build_one libvorbis
    build_one flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
        -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DWITH_STACK_PROTECTOR=OFF
    build_one googletest
    # Debian's TagLib takes its UTF-8 helpers from Debian's header-only package.
    build_one taglib -DBUILD_TESTING=OFF -DBUILD_EXAMPLES=OFF -DBUILD_BINDINGS=OFF \
        -DCMAKE_CXX_FLAGS="-isystem /usr/include/utf8cpp"
    build_sqlite
    build_ffmpeg

    # Static TagLib: its headers must not declare DLL imports, and its zlib goes on the
    # link line.
    sed -i -e 's|^Cflags:\(.*\)$|Cflags:\1 -DTAGLIB_STATIC|' -e 's|^Libs:\(.*\)$|Libs:\1 -lz|' "$staging/lib/pkgconfig/taglib.pc"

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
    cp "$work/.substituted" "$cache.tmp/.substituted"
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
report_substitutes "$prefix"
echo "Windows libraries ready in .deps/windows"
