#!/usr/bin/env bash
# With no JACK server and no other audio device the standalone app still opens its window,
# and tells the user what is wrong: one line on stderr and a box beside the window that
# offers the audio settings.
# Arguments: <standalone executable>
source "$(dirname "$0")/lib.sh"

app=$1
vyr_require_tools Xvfb openbox xprop xdotool
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"

vyr_make_temp_home
vyr_start_display 1280x800

# No sound card either, whatever this machine has: ALSA reads an empty configuration.
: > "$VYR_TMP/empty-alsa.conf"
export ALSA_CONFIG_PATH="$VYR_TMP/empty-alsa.conf"
export JACK_DEFAULT_SERVER="$VYR_NAME-none"

vyr_spawn app "$app"
vyr_wait_for_window '^VYR-KEY$' 30 > /dev/null
vyr_wait_for_window '^No audio input$' 20 > /dev/null

log="$VYR_TMP/app.log"
grep -q '^VYR-KEY: nothing to listen to: no audio device could be opened' "$log" \
    || vyr_fail "no message about the missing input on stderr: $(cat "$log")"
grep -q 'Audio/MIDI Settings' "$log" || vyr_fail "the message does not say how to pick an input"
vyr_log "stderr: $(grep '^VYR-KEY:' "$log")"
