#!/usr/bin/env bash
# The window drawn by the Windows render tool under wine matches the Linux one: the same
# text boxes (glyph size and width) in the shown state, and nearly every pixel alike
# (anti-aliasing may differ). Prints each box's size and place in both pictures.
# render-matches.sh LINUX_RENDER WINE_RUN WINDOWS_RENDER
set -euo pipefail
linux=$1
wine_run=$2
windows=$3
command -v convert > /dev/null || { echo "ImageMagick is missing" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"
(cd "$work/linux" && DISPLAY=:vyr-no-display "$linux" . > /dev/null)
# Only the shown state is compared; the tool's pictures of live windows (hovered controls,
# the menu, the dialog) need a repainting window, which wine does not give JUCE.
(cd "$work/windows" && "$wine_run" "$windows" . > /dev/null 2>&1) || true
for theme in dark light; do
    [ -s "$work/windows/shown-$theme.png" ] || { echo "the Windows render wrote no shown-$theme.png" >&2; exit 1; }
done

# Text boxes in design units: name, width x height + left + top of the area around each.
boxes=(
    "key-glyph 200x120+40+125"
    "mode 200x40+30+270"
    "scale 280x24+30+316"
    "certainty 350x16+38+450"
    "alternatives 200x16+38+484"
    "reset-label 50x12+260+659"
    "send-label 120x12+910+659"
    "title 140x24+480+26"
)

status=0
for theme in dark light; do
    for entry in "${boxes[@]}"; do
        read -r name area <<< "$entry"
        box() { convert "$1" -crop "$area" +repage -fuzz 30% -trim -format '%w %h %X %Y' info: 2> /dev/null; }
        ours=$(box "$work/linux/shown-$theme.png")
        theirs=$(box "$work/windows/shown-$theme.png")
        echo "$theme $name (w h x y): Linux $ours, Windows $theirs"
        read -r w1 h1 x1 y1 <<< "${ours//+/}"
        read -r w2 h2 x2 y2 <<< "${theirs//+/}"
        if [ "$w1" -le 1 ]; then
            echo "  no text found in the Linux picture" >&2
            status=1
        fi
        for pair in "$w1 $w2" "$h1 $h2" "$x1 $x2" "$y1 $y2"; do
            read -r a b <<< "$pair"
            if [ $((a > b ? a - b : b - a)) -gt 2 ]; then
                echo "  differs by more than 2 pixels" >&2
                status=1
                break
            fi
        done
    done
    differing=$(compare -metric AE -fuzz 20% "$work/linux/shown-$theme.png" "$work/windows/shown-$theme.png" null: 2>&1 || true)
    echo "$theme: $differing of 770000 pixels differ by more than 20 %"
    [ "${differing%%.*}" -lt 3000 ] || status=1
done
exit "$status"
