#!/usr/bin/env bash
# Draws the app's desktop icon, resources/icons/<size>/vyr-key.png: the logo's round
# badge with its sound-wave "M" (tools/logo/make-logo.sh), without the maker's name, which
# would be unreadable at icon sizes. Run by hand when the artwork changes (needs
# ImageMagick); the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/logo/draw-mark.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Drawn as the logo draws its badge (416 px), then scaled down to each size.
draw_mark "$work"

for size in 48 128 256; do
    mkdir -p "resources/icons/${size}x${size}"
    convert "$work/mark.png" -resize "${size}x${size}" -depth 8 -define png:exclude-chunks=date,time -strip \
        "resources/icons/${size}x${size}/vyr-key.png"
done

echo "Wrote resources/icons/*/vyr-key.png"
