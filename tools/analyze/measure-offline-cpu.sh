#!/usr/bin/env bash
# CPU time of vyr-key-analyze per minute of audio, decoding included, on one long file of
# real instruments: the 24 progressions rendered by the analyser tests, joined end to end.
#   tools/analyze/measure-offline-cpu.sh [BUILD_DIR] [RATE] [FORMAT] [PROFILE] [DECODER]
#   e.g. build 48000 flac classic ffmpeg; FORMAT may list several (wav,flac,ogg,mp3) and
#   DECODER too (auto,juce,ffmpeg): every pair is measured on the same rendering.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build}"
rate="${2:-44100}"
formats="${3:-wav}"
profile="${4:-refined}"
decoders="${5:-auto}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

VYR_KEEP_RENDERINGS="$work/parts" "$build/tests/analyze/vyr-analyze-tests" \
    --gtest_filter='AnalyzeRenderedProgressions.*' > /dev/null

for part in "$work"/parts/*.wav; do
    sox "$part" -r "$rate" "$work/$(basename "$part")"
done

joined="$work/joined.wav"
sox "$work"/*.wav "$joined"
seconds="$(soxi -D "$joined")"

for format in ${formats//,/ }; do
    long="$work/long.$format"
    case "$format" in
        wav) cp "$joined" "$long" ;;
        mp3) lame --quiet -b 192 "$joined" "$long" ;;
        *) sox "$joined" "$long" ;;
    esac

    for decoder in ${decoders//,/ }; do
        /usr/bin/time -f "%U %S" -o "$work/time" "$build/tools/analyze/vyr-key-analyze" --jobs 1 --profile "$profile" --decoder "$decoder" "$long" > /dev/null
        read -r user system < "$work/time"

        awk -v s="$seconds" -v u="$user" -v k="$system" -v r="$rate" -v f="$format" -v d="$decoder" -v p="$profile" 'BEGIN {
            cpu = u + k
            printf "%s, %s at %d Hz through %s, %.1f min of audio: %.2f s CPU = %.3f s per minute (%.0fx real time)\n",
                   p, f, r, d, s / 60, cpu, cpu / (s / 60), s / cpu
        }'
    done
done
