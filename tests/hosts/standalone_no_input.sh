#!/usr/bin/env bash
# With no JACK server and no other audio device the standalone app still opens its window,
# and tells the user what is wrong: one line on stderr and a notice centred over the window
# that offers the audio settings. In each theme the notice and, after "Later", the window
# are kept as screenshots.
# Arguments: <standalone executable> <folder for the screenshots>
source "$(dirname "$0")/lib.sh"

app=$1 artefacts=$2
vyr_require_tools Xvfb openbox xprop xdotool
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"

vyr_make_temp_home
vyr_start_display 1280x800

# No sound card either, whatever this machine has: ALSA reads an empty configuration.
: > "$VYR_TMP/empty-alsa.conf"
export ALSA_CONFIG_PATH="$VYR_TMP/empty-alsa.conf"
export JACK_DEFAULT_SERVER="$VYR_NAME-none"

# The centre of window $1 on the screen, as "X Y".
window_centre()
{
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

show_notice()
{
    local theme=$1
    mkdir -p "$HOME/Documents/DI-DEDIVI/VYR"
    printf '%s' "$theme" > "$HOME/Documents/DI-DEDIVI/VYR/theme.txt"

    vyr_spawn "app-$theme" "$app"
    local pid=$VYR_LAST_PID window notice
    window=$(vyr_wait_for_window '^VYR-KEY$' 30)
    notice=$(vyr_wait_for_window '^No audio input$' 20)

    local log="$VYR_TMP/app-$theme.log"
    grep -q '^VYR-KEY: nothing to listen to: no audio device could be opened' "$log" \
        || vyr_fail "no message about the missing input on stderr: $(cat "$log")"
    grep -q 'Audio/MIDI Settings' "$log" || vyr_fail "the message does not say how to pick an input"

    read -r wx wy <<< "$(window_centre "$window")"
    read -r nx ny <<< "$(window_centre "$notice")"
    [ $(((wx - nx) * (wx - nx) + (wy - ny) * (wy - ny))) -le 1600 ] \
        || vyr_fail "$theme: the notice (centre $nx,$ny) is not centred over the window (centre $wx,$wy)"
    sleep 1
    vyr_screenshot "$artefacts/no-input-notice-$theme.png"

    # "Later": the window stays, and its orb says that nothing comes in.
    xdotool windowactivate --sync "$notice" > /dev/null 2>&1 || true
    xdotool key --window "$notice" --clearmodifiers Escape
    vyr_wait_until 10 bash -c "! xdotool search --onlyvisible --name '^No audio input\$'" \
        || vyr_fail "$theme: the notice stayed after Escape (Later)"
    sleep 2
    vyr_screenshot "$artefacts/no-input-later-$theme.png"
    vyr_stop "$pid" 30
    vyr_log "$theme: notice centred over the window, stderr: $(grep '^VYR-KEY:' "$log")"
}

show_notice dark
show_notice light
