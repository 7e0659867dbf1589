#!/usr/bin/env bash
# Draws the app's desktop icon, resources/icons/<size>/vyr-key.png: the logo's round
# badge with its sound-wave "M" (tools/logo/make-logo.sh), without the maker's name, which
# would be unreadable at icon sizes. Run by hand when the artwork changes (needs
# ImageMagick); the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn as the logo draws its badge (416 px), then scaled down to each size.
convert -size 416x416 radial-gradient:'#b46bff-#8b5cff' "$work/fill.png"
convert -size 416x416 xc:none -fill white -draw "circle 208,208 208,4" "$work/disc.png"
convert "$work/fill.png" "$work/disc.png" -alpha off -compose CopyOpacity -composite "$work/badge.png"
convert "$work/badge.png" -fill none -stroke white -strokewidth 30 -draw "stroke-linecap round stroke-linejoin round \
    path 'M 108,296 C 132,296 136,128 162,128 C 190,128 190,238 208,238 C 226,238 226,128 254,128 C 280,128 284,296 308,296'" \
    -stroke '#ffd6f6' -strokewidth 18 -draw "stroke-linecap round \
    path 'M 84,224 L 84,250'" -draw "stroke-linecap round path 'M 332,224 L 332,250'" \
    "$work/mark.png"

for size in 48 128 256; do
    mkdir -p "resources/icons/${size}x${size}"
    convert "$work/mark.png" -resize "${size}x${size}" -depth 8 -define png:exclude-chunks=date,time -strip \
        "resources/icons/${size}x${size}/vyr-key.png"
done

echo "Wrote resources/icons/*/vyr-key.png"
