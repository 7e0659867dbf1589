#!/usr/bin/env bash
# Draws the maker's logo, resources/vozuru_logo.png: a round violet badge holding a white
# sound-wave "M", followed by the maker's name, "MORVA". Run by hand when the artwork changes
# (needs ImageMagick and the fonts from scripts/fetch-resources.sh); the PNG is committed.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/fetch-resources.sh > /dev/null
font=".deps/fonts/Poppins-Bold.ttf"
out="resources/vozuru_logo.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Everything is drawn at 4x and scaled down at the end for smooth edges.
convert -size 416x416 radial-gradient:'#b46bff-#8b5cff' "$work/fill.png"
convert -size 416x416 xc:none -fill white -draw "circle 208,208 208,4" "$work/disc.png"
convert "$work/fill.png" "$work/disc.png" -alpha off -compose CopyOpacity -composite "$work/badge.png"

# The "M": a wave that rises to two crests with a trough between, with a small echo on
# each side.
convert "$work/badge.png" -fill none -stroke white -strokewidth 30 -draw "stroke-linecap round stroke-linejoin round \
    path 'M 108,296 C 132,296 136,128 162,128 C 190,128 190,238 208,238 C 226,238 226,128 254,128 C 280,128 284,296 308,296'" \
    -stroke '#ffd6f6' -strokewidth 18 -draw "stroke-linecap round \
    path 'M 84,224 L 84,250'" -draw "stroke-linecap round path 'M 332,224 L 332,250'" \
    "$work/mark.png"

convert -background none -fill '#e9eef8' -font "$font" -pointsize 250 -kerning 18 label:'MORVA' -trim +repage \
    "$work/word.png"

convert -size 1960x480 xc:none \
    "$work/mark.png" -geometry +32+32 -composite \
    "$work/word.png" -gravity West -geometry +520+0 -composite \
    -trim +repage -bordercolor none -border 16 \
    -resize 25% -depth 8 -define png:exclude-chunks=date,time -strip "$out"

echo "Wrote $out"
