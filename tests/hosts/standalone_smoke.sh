#!/usr/bin/env bash
# The standalone app starts on a private X display (with a window manager) against a
# private JACK dummy server, opens its window, joins JACK as a client with its input
# unmuted, leaves a screenshot, and quits cleanly when its window is closed.
# Arguments: <standalone executable> <folder for the screenshot>
source "$(dirname "$0")/lib.sh"

app=$1 artefacts=$2
vyr_require_tools jackd jack_lsp Xvfb openbox xdotool xprop import
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"

vyr_make_temp_home
vyr_write_standalone_settings VYR-KEY.settings system
vyr_start_jack 48000 512
vyr_start_display 1280x800

vyr_spawn app "$app"
app_pid=$VYR_LAST_PID

window=$(vyr_wait_for_window VYR-KEY 30)
vyr_log "window $window: $(xdotool getwindowname "$window"), $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"

# The app joins JACK with the device from its settings, with two inputs and two outputs.
vyr_wait_until 20 vyr_jack_has_port VYR-KEY:out_1 || vyr_fail "the app never joined JACK: $(jack_lsp | tr '\n' ' ')"
vyr_wait_for_ports VYR-KEY:in_1 VYR-KEY:in_2 VYR-KEY:out_2

sleep 1 # let the first paint land
mkdir -p "$artefacts"
screenshot="$artefacts/standalone.png"
import -window root "$screenshot" || vyr_fail "could not take a screenshot"
vyr_log "screenshot: $screenshot"

# Close the window as a user would; the app saves its settings and quits.
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
app_status=0
vyr_wait_exit 20 "$app_pid" || app_status=$?
[ "$app_status" -ne 124 ] || vyr_fail "the app did not quit within 20 s of closing its window"
[ "$app_status" -eq 0 ] || vyr_fail "the app quit with status $app_status"
# On the way out the wrapper writes back the device setup it ran with: proof that it
# read ours (JACK, input not muted) rather than falling back to its defaults.
settings="$HOME/.config/VYR-KEY.settings"
grep -q 'deviceType="JACK"' "$settings" || vyr_fail "the app did not run on JACK: $(cat "$settings")"
grep -q 'name="shouldMuteInput" val="0"' "$settings" || vyr_fail "the app muted its input: $(cat "$settings")"
vyr_log "the app quit cleanly"
