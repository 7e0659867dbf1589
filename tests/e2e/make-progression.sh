#!/usr/bin/env bash
# Renders a chord progression in D major (I - vi - IV - V, two seconds a chord, four strums
# each) as a 48 kHz stereo WAV file: make-progression.sh OUT.wav [REPEATS]
set -euo pipefail
out=$1
repeats=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Semitones from A4: bass, bass an octave up, then the triad around middle C.
chords=(
    "-31 -19 -7 -3 0"     # D  : D2 D3 D4 F#4 A4
    "-34 -22 -10 -7 -3"   # Bm : B1 B2 B3 D4 F#4
    "-38 -26 -14 -10 -7"  # G  : G1 G2 G3 B3 D4
    "-36 -24 -12 -8 -5"   # A  : A1 A2 A3 C#4 E4
)

parts=()
index=0
for chord in "${chords[@]}"; do
    tones=()
    for semitone in $chord; do
        tones+=(pluck "%$semitone")
    done
    strum="$work/strum$index.wav"
    sox -n -r 48000 -b 16 "$strum" synth 0.5 "${tones[@]}" remix - fade 0 0.5 0.05 norm -6 channels 2
    parts+=("$strum" "$strum" "$strum" "$strum")
    index=$((index + 1))
done

sox "${parts[@]}" "$work/progression.wav"
song=()
for _ in $(seq 1 "$repeats"); do
    song+=("$work/progression.wav")
done
sox "${song[@]}" "$out"
