#!/usr/bin/env bash
# The Windows analyser, run under wine, and the Linux one give every file the same key:
# chord progressions in all 24 keys, rendered at test time, and a few of them in the other
# formats, rates and channel counts the analyser reads.
# analyser-agrees.sh LINUX_ANALYSER WINE_RUN WINDOWS_ANALYSER
set -euo pipefail
linux=$1
wine_run=$2
windows=$3
for tool in sox python3; do
    command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One chord strummed four times: bass, bass an octave up and the triad, in semitones from A4.
strum()
{
    local out=$1 root=$2 third=$3
    local r=$(((root - 9 + 12) % 12 - 12))
    sox -n -r 48000 -b 16 "$out" synth 0.5 pluck "%$((r - 24))" pluck "%$((r - 12))" pluck "%$r" \
        pluck "%$((r + third))" pluck "%$((r + 7))" remix - fade 0 0.5 0.05 norm -6 channels 2
}

# I - vi - IV - V in a major key, i - iv - V - i in a minor one; two seconds a chord.
render_key()
{
    local out=$1 tonic=$2 minor=$3
    local -a chords
    if [ "$minor" -eq 0 ]; then
        chords=("$tonic 4" "$((tonic + 9)) 3" "$((tonic + 5)) 4" "$((tonic + 7)) 4")
    else
        chords=("$tonic 3" "$((tonic + 5)) 3" "$((tonic + 7)) 4" "$tonic 3")
    fi
    local parts=() index=0
    for chord in "${chords[@]}"; do
        read -r root third <<< "$chord"
        strum "strum$index.wav" "$((root % 12))" "$third"
        parts+=(strum$index.wav strum$index.wav strum$index.wav strum$index.wav)
        index=$((index + 1))
    done
    sox "${parts[@]}" "${parts[@]}" "$out"
    rm -f strum*.wav
}

files=()
for minor in 0 1; do
    for tonic in $(seq 0 11); do
        name="key-$tonic-$minor.wav"
        render_key "$name" "$tonic" "$minor"
        files+=("$name")
    done
done
sox key-2-0.wav key-2-0.flac && files+=(key-2-0.flac)
sox key-9-1.wav key-9-1.ogg && files+=(key-9-1.ogg)
sox key-7-0.wav key-7-0.aiff && files+=(key-7-0.aiff)
sox key-4-1.wav -c 1 key-4-1-mono.wav && files+=(key-4-1-mono.wav)
sox key-5-0.wav -r 44100 key-5-0-44k.wav && files+=(key-5-0-44k.wav)

status=0
for profile in classic refined; do
    "$linux" --json --profile "$profile" "${files[@]}" > "linux-$profile.json"
    "$wine_run" "$windows" --json --profile "$profile" "${files[@]}" > "windows-$profile.json"
    python3 - "linux-$profile.json" "windows-$profile.json" "$profile" << 'PY' || status=1
import json, sys
def results(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]
linux, windows, profile = results(sys.argv[1]), results(sys.argv[2]), sys.argv[3]
if len(linux) != len(windows) or not linux:
    sys.exit(f"{profile}: {len(linux)} Linux results, {len(windows)} Windows results")
bad = [(a["file"], a["keyName"], b["keyName"]) for a, b in zip(linux, windows)
       if (a["file"], a["key"], a["confirmed"]) != (b["file"], b["key"], b["confirmed"])]
for file, ours, theirs in bad:
    print(f"{profile}: {file}: Linux {ours}, Windows {theirs}")
print(f"{profile}: {len(linux) - len(bad)} of {len(linux)} files agree")
sys.exit(1 if bad else 0)
PY
done
exit "$status"
