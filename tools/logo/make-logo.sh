#!/usr/bin/env bash
# Draws the maker's logo, resources/vozuru_logo.png: a round violet badge holding a white
# sound-wave "M", followed by the maker's name, "MORVA". Run by hand when the artwork changes
# (needs ImageMagick and the fonts from scripts/fetch-resources.sh); the PNG is committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/logo/draw-mark.sh

bash scripts/fetch-resources.sh > /dev/null
font=".deps/fonts/Poppins-Bold.ttf"
out="resources/vozuru_logo.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Everything is drawn at 4x and scaled down at the end for smooth edges.
draw_mark "$work"

convert -background none -fill '#e9eef8' -font "$font" -pointsize 250 -kerning 18 label:'MORVA' -trim +repage \
    "$work/word.png"

convert -size 1960x480 xc:none \
    "$work/mark.png" -geometry +32+32 -composite \
    "$work/word.png" -gravity West -geometry +520+0 -composite \
    -trim +repage -bordercolor none -border 16 \
    -resize 25% -depth 8 -define png:exclude-chunks=date,time -strip "$out"

echo "Wrote $out"
