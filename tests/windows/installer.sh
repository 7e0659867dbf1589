#!/usr/bin/env bash
# The Windows installer under wine, in a wine prefix of its own made afresh in the build:
# a silent install puts the app and the analyser in Program Files and the VST3 in Common
# Files\VST3, with a Start-menu entry and an Add/Remove Programs entry; the VST3 loads from
# there in the project's host, and the installed analyser finds the key of a rendered
# progression; the registered uninstaller, run silently, removes every file the install
# added and nothing else. A second silent install into a folder named with /D= goes there.
# installer.sh WINE_STATE INSTALLER PLUGIN_HOST MAKE_PROGRESSION
set -euo pipefail
state=$1
installer=$2
host=$3
make_progression=$4
command -v sox > /dev/null || { echo "sox is missing" >&2; exit 77; }
[ -d "$state" ] || { echo "no wine folder at '$state'" >&2; exit 1; }
[ -f "$installer" ] || { echo "no installer at $installer" >&2; exit 1; }

work="$state/installer-test"
export WINEPREFIX="$work/prefix"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY
[ -s "$state/display" ] && DISPLAY=":$(cat "$state/display")" && export DISPLAY
# The prefix (some 700 MB) is kept only when something failed, to be looked at.
finish() {
    local result=$?
    wineserver -k 2> /dev/null || true
    wineserver -w 2> /dev/null || true
    [ "$result" -ne 0 ] || rm -rf "$work"
}
trap finish EXIT
rm -rf "$work"
mkdir -p "$HOME"
wineboot -i > "$work/wineboot.log" 2>&1 || true
wineserver -w

drive="$WINEPREFIX/drive_c"
# Runs a Windows program and waits for wine's processes to end (the uninstaller goes on in
# a copy of itself); output goes through files so wine's helpers do not hold ours open.
run() {
    local status=0
    wine "$@" > "$work/out" 2> "$work/err" || status=$?
    wineserver -w
    cat "$work/out"
    return "$status"
}
# Every file and folder of drive C:, less the temporary folders (the uninstaller's own
# copy is left there, as on Windows, until the next start).
snapshot() {
    (cd "$drive" && find . -mindepth 1 \
        ! -ipath './windows/temp*' ! -ipath './users/*/temp*' ! -ipath './users/*/AppData/Local/Temp*' | sort)
}
windows_path() { winepath -u "$1" 2> /dev/null; }

# Another plug-in is already there: its folder and files must survive the uninstall.
common=$(run cmd /c 'echo %CommonProgramFiles%' | tr -d '\r')
vst3_dir=$(windows_path "$common\\VST3")
mkdir -p "$vst3_dir/Other.vst3/Contents/x86_64-win"
echo other > "$vst3_dir/Other.vst3/Contents/x86_64-win/Other.vst3"
snapshot > "$work/before"

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

cp "$installer" "$work/setup.exe"
run "$work/setup.exe" /S || { fail "the silent install exited with $?"; exit 1; }
snapshot > "$work/installed"
comm -13 "$work/before" "$work/installed" > "$work/added"
echo "installed:"
sed 's/^/    /' "$work/added"

program_files=$(run cmd /c 'echo %ProgramFiles%' | tr -d '\r')
install_dir="$program_files\\VYR-KEY"
for file in "$install_dir\\VYR-KEY.exe" "$install_dir\\vyr-key-analyze.exe" "$install_dir\\uninstall.exe" \
    "$common\\VST3\\VYR-KEY.vst3\\Contents\\x86_64-win\\VYR-KEY.vst3" \
    'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\VYR-KEY.lnk'; do
    [ -f "$(windows_path "$file")" ] || fail "not installed: $file"
done

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VYR-KEY'
registered() { run reg query "$key" /v "$1" 2> /dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
[ "$(registered DisplayName)" = "VYR-KEY" ] || fail "no Add/Remove Programs entry"
# The size Add/Remove Programs shows (KiB): the files installed, less the Start-menu link.
# The installer sums whole KiB, dropping each file's last part of one, so it may fall short
# of the total by less than a KiB a file.
size=$(run reg query "$key" /v EstimatedSize 2> /dev/null | tr -d '\r' | sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
sized=$(cd "$drive" && grep -v '\.lnk$' "$work/added" | xargs -d '\n' stat -c '%F %s' | awk '/regular/ { s += $3; n++ } END { print s, n }')
bytes=${sized% *} files=${sized#* }
short=$((bytes / 1024 - ${size:-0}))
if [ -z "$size" ] || [ "$short" -lt 0 ] || [ "$short" -ge "$files" ]; then fail "registered size '$size' KiB, installed $bytes bytes in $files files"; fi
uninstaller=$(registered UninstallString | tr -d '"')
[ "$uninstaller" = "$install_dir\\uninstall.exe" ] || fail "registered uninstaller: '$uninstaller'"

# Loaded from where hosts look for it, and passing audio through.
run "$host" describe vst3 "$common\\VST3\\VYR-KEY.vst3" > "$work/host.txt" \
    || { cat "$work/host.txt" "$work/err"; fail "the installed VST3 did not load or pass audio through"; }

# The installed analyser on a progression in D major.
bash "$make_progression" "$work/song.wav" 3
song=$(run winepath -w "$work/song.wav" | tr -d '\r')
run "$install_dir\\vyr-key-analyze.exe" --json "$song" > "$work/analysis.json" || fail "the installed analyser failed"
grep -q '"keyName":"D MAJOR".*"confirmed":true' "$work/analysis.json" \
    || { cat "$work/analysis.json"; fail "the installed analyser did not confirm D major"; }

run "$uninstaller" /S || fail "the silent uninstall exited with $?"
snapshot > "$work/after"
left=$(comm -12 "$work/added" "$work/after")
[ -z "$left" ] || fail "left after the uninstall: $left"
gone=$(comm -23 "$work/before" "$work/after")
[ -z "$gone" ] || fail "removed by the uninstall although not installed: $gone"
run reg query "$key" > /dev/null 2>&1 && fail "the Add/Remove Programs entry is still there"

# /D= names the folder: last on the command line and unquoted, spaces and all, so given
# here as two words (wine would quote one word with a space when it makes the command line).
run "$work/setup.exe" /S '/D=C:\Audio' 'Tools\VYR-KEY' || fail "the silent install with /D= exited with $?"
[ -f "$drive/Audio Tools/VYR-KEY/vyr-key-analyze.exe" ] || fail "/D= did not choose the folder"
[ "$(registered InstallLocation)" = 'C:\Audio Tools\VYR-KEY' ] || fail "/D=: registered folder '$(registered InstallLocation)'"
run 'C:\Audio Tools\VYR-KEY\uninstall.exe' /S || fail "the second uninstall exited with $?"
[ ! -e "$drive/Audio Tools/VYR-KEY" ] || fail "/D=: the folder is still there after the uninstall"

[ "$status" -eq 0 ] && echo "install, load, analyse and uninstall all passed"
exit "$status"
