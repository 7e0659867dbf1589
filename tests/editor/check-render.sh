#!/usr/bin/env bash
# The render tool writes every picture, at the design size, and exits 0: check-render.sh TOOL
set -euo pipefail
tool=$1
out=$(mktemp -d /tmp/vyr-render.XXXXXX)
trap 'rm -rf "$out"' EXIT

"$tool" "$out/pictures" > /dev/null

for name in shown-dark shown-light searching-dark searching-light paused-dark paused-light toast-dark; do
    file="$out/pictures/$name.png"
    [ -s "$file" ] || { echo "missing $name.png"; exit 1; }
    # PNG signature, then the IHDR width and height as big-endian 32-bit numbers.
    size=$(od -An -tu1 -j16 -N8 "$file" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$size" = "1100x700" ] || { echo "$name.png is $size, not 1100x700"; exit 1; }
done

# Different states are different pictures.
! cmp -s "$out/pictures/shown-dark.png" "$out/pictures/toast-dark.png" || { echo "the toast is not drawn"; exit 1; }
echo "seven pictures at 1100x700"
