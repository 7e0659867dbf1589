# Sourced by make-logo.sh and make-icon.sh: draw_mark FOLDER draws the logo's round violet
# badge with its white sound-wave "M" (a wave rising to two crests with a trough between,
# and a small echo on each side) into FOLDER/mark.png, at 416 px.
draw_mark()
{
    local work=$1
    convert -size 416x416 radial-gradient:'#b46bff-#8b5cff' "$work/fill.png"
    convert -size 416x416 xc:none -fill white -draw "circle 208,208 208,4" "$work/disc.png"
    convert "$work/fill.png" "$work/disc.png" -alpha off -compose CopyOpacity -composite "$work/badge.png"
    convert "$work/badge.png" -fill none -stroke white -strokewidth 30 -draw "stroke-linecap round stroke-linejoin round \
        path 'M 108,296 C 132,296 136,128 162,128 C 190,128 190,238 208,238 C 226,238 226,128 254,128 C 280,128 284,296 308,296'" \
        -stroke '#ffd6f6' -strokewidth 18 -draw "stroke-linecap round \
        path 'M 84,224 L 84,250'" -draw "stroke-linecap round path 'M 332,224 L 332,250'" \
        "$work/mark.png"
}
