#!/usr/bin/env bash
# End to end, as a new user would: the standalone app, started with no settings at all on a
# private X display while a private JACK server runs, chooses JACK, listens to a chord
# progression in D major with its outputs connected to nothing (no feedback loop through the
# speakers), shows the key, and SEND writes it for VYR-TUNE.
#   run-e2e.sh STANDALONE_APP ARTEFACT_DIR
VYR_PROCESS_LIFETIME=150
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../hosts/lib.sh"

app=$1
artefacts=$2
expected_key=2
expected_name="D MAJOR"
max_seconds=${VYR_E2E_MAX_SECONDS:-45}

vyr_require_tools Xvfb openbox xprop xdotool import convert jackd jack_lsp jack-play sox
[ -x "$app" ] || vyr_fail "no standalone app at $app (build first)"
mkdir -p "$artefacts"
rm -f "$artefacts"/e2e-*.png

vyr_make_temp_home
settings="$HOME/.config/VYR-KEY.settings"
[ ! -e "$settings" ] || vyr_fail "the fresh HOME already has settings"
exchange="$HOME/Documents/DI-DEDIVI/VYR/vyr-key.txt"

"$here/make-progression.sh" "$VYR_TMP/progression.wav" 6

vyr_start_jack 48000 512
vyr_start_display 1600x1000

vyr_spawn app "$app"
window=$(vyr_wait_for_window '^VYR-KEY$' 30)
vyr_wait_for_ports VYR-KEY:in_1 VYR-KEY:in_2
sleep 1 # let the first paint land

# The editor sits inside the window's border and title bar; its height follows its width
# through the fixed 1100 x 700 aspect ratio, which tells the two apart.
eval "$(xdotool getwindowgeometry --shell "$window")"
editor_x=-1
for border in 4 1 0; do
    editor_w=$((WIDTH - 2 * border))
    editor_h=$(((editor_w * 700 + 550) / 1100))
    title=$((HEIGHT - 2 * border - editor_h))
    if [ "$title" -ge 0 ] && [ "$title" -le 40 ]; then
        editor_x=$((X + border))
        editor_y=$((Y + border + title))
        break
    fi
done
[ "$editor_x" -ge 0 ] || vyr_fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
vyr_log "window ${WIDTH}x${HEIGHT} at $X,$Y; editor ${editor_w}x${editor_h} at $editor_x,$editor_y"

# Design units to screen pixels: one uniform scale, taken from the width.
screen_x() { echo $((editor_x + ($1 * editor_w + 550) / 1100)); }
screen_y() { echo $((editor_y + ($1 * editor_w + 550) / 1100)); }

# A confirmed key fills the big letter with the brand gradient; the searching ghost is only
# an outline. The share of bright pixels in the letter's box tells them apart.
glyph_fill()
{
    local x0 y0 x1 y1
    x0=$(screen_x 50); y0=$(screen_y 110); x1=$(screen_x 150); y1=$(screen_y 228)
    import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" "$VYR_TMP/glyph.png"
    convert "$VYR_TMP/glyph.png" -colorspace Gray -threshold 35% -format "%[fx:mean]" info:
}

fill=$(glyph_fill)
vyr_log "before any audio: glyph fill $fill"
awk -v f="$fill" 'BEGIN { exit !(f < 0.1) }' || vyr_fail "the glyph looks filled before any audio ($fill)"

export JACK_PLAY_CONNECT_TO="VYR-KEY:in_%d"
vyr_spawn jack-play jack-play "$VYR_TMP/progression.wav"

confirmed=0
for ((second = 1; second <= max_seconds; ++second)); do
    sleep 1
    fill=$(glyph_fill)
    vyr_log "after ${second} s of audio: glyph fill $fill"
    if awk -v f="$fill" 'BEGIN { exit !(f > 0.3) }'; then
        confirmed=1
        break
    fi
done
import -window root "$artefacts/e2e-before-send.png"
[ "$confirmed" -eq 1 ] || vyr_fail "no key was confirmed within $max_seconds s of audio"

# Its inputs went to the server's capture ports, but its outputs to nothing: on a first
# start the app plays nothing back (a JACK user may still connect them by hand).
for port in VYR-KEY:out_1 VYR-KEY:out_2; do
    [ "$(jack_lsp -c "$port" | grep -c '^   ')" -eq 0 ] || vyr_fail "$port is connected: $(jack_lsp -c "$port" | tr '\n' ' ')"
done
vyr_jack_connected VYR-KEY:in_1 'system:capture_1' || vyr_fail "the app did not take the JACK server's capture ports as its input"
[ ! -e "$exchange" ] || vyr_fail "vyr-key.txt existed before SEND"

# SEND TO VYR-TUNE: the button's centre, (872 + 198 / 2, 646 + 36 / 2) in design units.
xdotool mousemove "$(screen_x 971)" "$(screen_y 664)"
sleep 0.3
xdotool click 1
vyr_wait_until 5 test -f "$exchange" || vyr_fail "SEND wrote no vyr-key.txt"
sleep 0.5
import -window root "$artefacts/e2e-window.png"

vyr_log "vyr-key.txt: $(tr -d '\r' < "$exchange" | tr '\n' ' ')"
grep -qx "key=$expected_key"$'\r' "$exchange" || vyr_fail "vyr-key.txt does not name key $expected_key"
grep -qx "name=$expected_name"$'\r' "$exchange" || vyr_fail "vyr-key.txt does not name $expected_name"
grep -qx "minor=0"$'\r' "$exchange" || vyr_fail "vyr-key.txt does not say major"

# The orb pauses listening: it turns grey, and the key stays on show.
orb_saturation()
{
    local x y
    x=$(screen_x 1010); y=$(screen_y 462)
    import -window root -crop "20x20+$x+$y" "$VYR_TMP/orb.png"
    convert "$VYR_TMP/orb.png" -colorspace HSL -channel G -separate -format "%[fx:mean]" info:
}
listening_saturation=$(orb_saturation)
xdotool mousemove "$(screen_x 1000)" "$(screen_y 452)"
sleep 0.3
xdotool click 1
sleep 1
paused_saturation=$(orb_saturation)
fill=$(glyph_fill)
import -window root "$artefacts/e2e-paused.png"
vyr_log "orb saturation listening $listening_saturation, paused $paused_saturation; glyph fill $fill"
awk -v l="$listening_saturation" -v p="$paused_saturation" 'BEGIN { exit !(l > 0.5 && p < 0.3) }' \
    || vyr_fail "the orb did not turn grey when clicked"
awk -v f="$fill" 'BEGIN { exit !(f > 0.3) }' || vyr_fail "the key was not kept on show while paused"

vyr_log "PASS: the app confirmed $expected_name, sent it, and paused with the key on show"
vyr_log "screenshots in $artefacts: e2e-before-send.png, e2e-window.png, e2e-paused.png"
