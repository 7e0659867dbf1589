#!/usr/bin/env bash
# The standalone app starts on a private X display (with a window manager) against a
# private JACK dummy server, opens its window, joins JACK as a client with its input
# listening (the settings name only the device), paints it (kept as a screenshot), and quits cleanly when its window is
# closed.
# Arguments: <standalone executable> <folder for the screenshot>
source "$(dirname "$0")/lib.sh"

app=$1 artefacts=$2
vyr_require_tools jackd jack_lsp Xvfb openbox xdotool xprop import convert
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"

vyr_start_jack 48000 512
vyr_start_display 1280x800
vyr_start_standalone "$app" VYR-KEY

sleep 1 # let the first paint land
vyr_screenshot "$artefacts/standalone.png"
vyr_expect_window_painted "$artefacts/standalone.png"

vyr_close_standalone

# On the way out the wrapper writes back the device setup it ran with: proof that it
# read ours (JACK) rather than falling back to its defaults, and left the input listening.
settings="$HOME/.config/VYR-KEY.settings"
grep -q 'deviceType="JACK"' "$settings" || vyr_fail "the app did not run on JACK: $(cat "$settings")"
grep -q 'name="shouldMuteInput" val="0"' "$settings" || vyr_fail "the app muted its input: $(cat "$settings")"
