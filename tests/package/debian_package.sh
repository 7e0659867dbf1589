#!/usr/bin/env bash
# The Debian package as a user meets it: built from this build folder with CPack, it lists
# what we ship under /usr, `apt-get install ./<package>.deb` installs it with its
# dependencies, the programs run from PATH (the analyser finds the key of a rendered
# progression), lilv lists the LV2, the test host loads the VST3 from /usr/lib/vst3, and
# `apt-get purge` takes every file away again. It installs into the machine's own /usr, so
# it needs root, and it never leaves the package behind (the trap purges it).
# Arguments: <build folder> <vyr-plugin-host> <LV2 URI> <make-progression.sh>
source "$(dirname "$0")/../hosts/lib.sh"

build=$1 plugin_host=$2 uri=$3 make_progression=$4
package=vyr-key

[ "$(id -u)" -eq 0 ] || vyr_skip "installing a package needs root (CI runs as root)"
vyr_require_tools cpack dpkg-deb dpkg-shlibdeps apt-get lv2ls sox lame desktop-file-validate
[ -x "$plugin_host" ] || vyr_fail "no test host at $plugin_host (build first)"
if dpkg-query -W -f '${Status}' "$package" 2> /dev/null | grep -q "ok installed"; then
    vyr_skip "$package is installed on this machine; the test would replace and then remove it"
fi

export DEBIAN_FRONTEND=noninteractive
apt_options=(-y -q -o DPkg::Lock::Timeout=300)

# Purges the package in whatever state a failure left it (half unpacked too).
purge_package()
{
    local status
    status=$(dpkg-query -W -f '${Status}' "$package" 2> /dev/null) || return 0
    case "$status" in *" not-installed") return 0 ;; esac
    apt-get "${apt_options[@]}" purge "$package" > "$VYR_TMP/purge.log" 2>&1 \
        || dpkg --purge --force-all "$package" >> "$VYR_TMP/purge.log" 2>&1
}

on_exit()
{
    local status=$?
    purge_package || echo "FAIL: could not purge $package (see $VYR_TMP/purge.log)" >&2
    (exit "$status")
    vyr_cleanup
}
trap on_exit EXIT

# Every folder the package puts files in, listed before and after (the triggers' caches, which
# other packages own and refresh, left out).
installed_folders=(/usr/bin /usr/lib/vst3 /usr/lib/lv2 /usr/share/applications /usr/share/icons/hicolor
    /usr/share/doc/$package /usr/share/$package)
list_installed_folders()
{
    { find "${installed_folders[@]}" 2> /dev/null || true; } | grep -v '\.cache$' | sort
}

vyr_log "building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$VYR_TMP/out" > "$VYR_TMP/cpack.log" 2>&1 \
    || vyr_fail "cpack failed: $(tail -n 5 "$VYR_TMP/cpack.log")"
deb=$(find "$VYR_TMP/out" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
[ -n "$deb" ] || vyr_fail "cpack made no ${package}_*.deb"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|; s|/$||' > "$VYR_TMP/contents.txt"
for path in /usr/bin/vyr-key /usr/bin/vyr-key-analyze /usr/bin/vyr-key-catalogue \
    /usr/lib/vst3/VYR-KEY.vst3/Contents/x86_64-linux/VYR-KEY.so \
    /usr/lib/lv2/VYR-KEY.lv2/manifest.ttl /usr/lib/lv2/VYR-KEY.lv2/libVYR-KEY.so \
    /usr/share/applications/vyr-key.desktop /usr/share/icons/hicolor/256x256/apps/vyr-key.png \
    /usr/share/doc/$package/README.md /usr/share/$package/catalogue/vyrcatalogue/run.py; do
    grep -qxF "$path" "$VYR_TMP/contents.txt" || vyr_fail "the package lacks $path"
done
if grep -E "vyr-plugin-host|-tests$|/usr/local" "$VYR_TMP/contents.txt"; then
    vyr_fail "the package holds test programs or /usr/local paths (above)"
fi

# The dependencies dpkg-shlibdeps found, and the FFmpeg libraries the analyser opens itself.
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libc6 libsqlite3-0 libavformat libavcodec libswresample libavutil libx11-6; do
    grep -q "$dependency" <<< "$depends" || vyr_fail "Depends lacks $dependency: $depends"
done

list_installed_folders > "$VYR_TMP/before.txt"

vyr_log "installing $(basename "$deb")"
apt-get "${apt_options[@]}" install "$deb" > "$VYR_TMP/install.log" 2>&1 \
    || vyr_fail "apt-get install failed: $(tail -n 5 "$VYR_TMP/install.log")"

# From PATH, as a user who installed it calls them; the build folder's copies are not there.
# (Python must not leave its byte code in the installed folders, which purging would keep.)
export PATH=/usr/bin:/bin PYTHONDONTWRITEBYTECODE=1
[ "$(command -v vyr-key-analyze)" = /usr/bin/vyr-key-analyze ] || vyr_fail "vyr-key-analyze is not on PATH"

bash "$make_progression" "$VYR_TMP/progression.wav" 4 > "$VYR_TMP/progression.log" 2>&1 \
    || vyr_fail "could not render the progression"
# The MP3 goes through FFmpeg's libraries, which the analyser opens at run time: they are
# there only when the package's dependencies named them.
lame --quiet "$VYR_TMP/progression.wav" "$VYR_TMP/progression.mp3" || vyr_fail "could not encode the MP3"
for fixture in progression.wav progression.mp3; do
    vyr-key-analyze "$VYR_TMP/$fixture" > "$VYR_TMP/analyze.txt" 2> "$VYR_TMP/analyze.log" \
        || vyr_fail "the installed vyr-key-analyze failed on $fixture: $(cat "$VYR_TMP/analyze.log")"
    grep -qi ": D major" "$VYR_TMP/analyze.txt" \
        || vyr_fail "the installed analyser does not find D major in $fixture: $(cat "$VYR_TMP/analyze.txt")"
done

# The app's libraries all resolve, and without a display it says so (rather than failing to load).
if ldd /usr/bin/vyr-key | grep "not found"; then
    vyr_fail "the installed app misses libraries (above)"
fi
app_status=0
env -u DISPLAY vyr-key > "$VYR_TMP/app.log" 2>&1 || app_status=$?
[ "$app_status" -eq 1 ] && grep -qi "display" "$VYR_TMP/app.log" \
    || vyr_fail "the installed app without a display exited $app_status: $(cat "$VYR_TMP/app.log")"

# The desktop's menu entry is valid and starts the installed app with the installed icon.
desktop=/usr/share/applications/vyr-key.desktop
desktop-file-validate "$desktop" > "$VYR_TMP/desktop.log" 2>&1 || vyr_fail "invalid $desktop: $(cat "$VYR_TMP/desktop.log")"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
command -v "$exec_name" > /dev/null || vyr_fail "the desktop entry starts '$exec_name', which is not on PATH"
[ -f "/usr/share/icons/hicolor/256x256/apps/$icon_name.png" ] || vyr_fail "no icon '$icon_name' in the hicolor theme"

vyr-key-catalogue --help > "$VYR_TMP/catalogue.log" 2>&1 \
    || vyr_fail "the installed vyr-key-catalogue does not start: $(tail -n 3 "$VYR_TMP/catalogue.log")"

# Hosts look in /usr/lib/lv2 by default; the test's LV2_PATH names only that folder.
LV2_PATH=/usr/lib/lv2 lv2ls > "$VYR_TMP/lv2ls.txt" 2>&1 || vyr_fail "lv2ls failed"
grep -qxF "$uri" "$VYR_TMP/lv2ls.txt" || vyr_fail "lv2ls does not list $uri in /usr/lib/lv2"

"$plugin_host" describe vst3 /usr/lib/vst3/VYR-KEY.vst3 > "$VYR_TMP/vst3.txt" 2>&1 \
    || vyr_fail "the test host cannot load /usr/lib/vst3/VYR-KEY.vst3: $(tail -n 5 "$VYR_TMP/vst3.txt")"
grep -q 'loaded "VYR-KEY"' "$VYR_TMP/vst3.txt" || vyr_fail "the test host loaded something else: $(head -n 3 "$VYR_TMP/vst3.txt")"

vyr_log "purging"
purge_package || vyr_fail "apt-get purge failed: $(tail -n 5 "$VYR_TMP/purge.log")"
list_installed_folders > "$VYR_TMP/after.txt"
if ! diff "$VYR_TMP/before.txt" "$VYR_TMP/after.txt" > "$VYR_TMP/left.txt"; then
    vyr_fail "purging left a difference in the installed folders: $(head -n 10 "$VYR_TMP/left.txt")"
fi
while read -r path; do
    [ ! -e "$path" ] || [ -d "$path" ] || vyr_fail "purging left $path"
done < "$VYR_TMP/contents.txt"

vyr_log "the package installs, runs from PATH and the plug-in folders, and purges cleanly"
