#!/usr/bin/env bash
# Two builds side by side on one core, runs interleaved so that a busy machine weighs on
# both alike: CPU per audio minute of vyr-key-analyze (decoding included) for WAV at 44.1
# and 48 kHz, FLAC, Ogg and MP3, the start-up cost of one process, and the benchmarks'
# engine speed and live block share when both builds have them. Medians, and their ratio.
#   tools/analyze/compare-offline-cpu.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [CORE] [PROFILE]
# PROFILE (classic or refined) is passed to both analysers; without it each uses its default.
set -euo pipefail
cd "$(dirname "$0")/../.."

before="$(realpath "$1")"
after="$(realpath "$2")"
rounds="${3:-5}"
core="${4:-0}"
profile=()
[ -n "${5:-}" ] && profile=(--profile "$5")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

VYR_KEEP_RENDERINGS="$work/parts" "$after/tests/analyze/vyr-analyze-tests" \
    --gtest_filter='AnalyzeRenderedProgressions.*' > /dev/null

for part in "$work"/parts/*.wav; do
    sox "$part" -r 44100 "$work/$(basename "$part")"
done

sox "$work"/*.wav "$work/long.wav"
minutes="$(soxi -D "$work/long.wav" | awk '{ print $1 / 60 }')"
sox "$work/long.wav" -r 48000 "$work/long48.wav"
sox "$work/long.wav" "$work/long.flac"
sox "$work/long.wav" "$work/long.ogg"
lame --quiet -b 192 "$work/long.wav" "$work/long.mp3"
sox -n -r 44100 -c 2 -b 16 "$work/tiny.wav" synth 0.1 sine 440

# CPU seconds (user + system) of one pinned run of the analyser.
cpuOf() {
    /usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$core" "$1/tools/analyze/vyr-key-analyze" "${profile[@]}" --jobs 1 "$2" > /dev/null
    awk '{ print $1 + $2 }' "$work/time"
}

results="$work/results"
for round in $(seq "$rounds"); do
    for file in long.wav long48.wav long.flac long.ogg long.mp3; do
        for side in before after; do
            echo "$file $side $(cpuOf "${!side}" "$work/$file" | awk -v m="$minutes" '{ print $1 / m }')" >> "$results"
        done
    done

    for side in before after; do
        # 50 processes on a 0.1 s file, timed together: the clock's 10 ms steps are too
        # coarse for one.
        /usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$core" bash -c \
            'for i in $(seq 50); do "$0/tools/analyze/vyr-key-analyze" "${@:2}" --jobs 1 "$1" > /dev/null; done' "${!side}" "$work/tiny.wav" "${profile[@]}"
        echo "start-up-ms $side $(awk '{ print ($1 + $2) / 50 * 1000 }' "$work/time")" >> "$results"

        for bench in vyr-key-bench vyr-key-block-bench; do
            program="${!side}/bench/$bench"
            [ -x "$before/bench/$bench" ] && [ -x "$after/bench/$bench" ] || continue
            # The counter is the field with "=", a profile's name may follow it.
            taskset -c "$core" "$program" 2>/dev/null | awk -v s="$side" '
                /^(engineThroughput|processBlockShare)/ {
                    # Counters of a thousand and more carry a k or M suffix.
                    for (i = 2; i <= NF; ++i) if (split($i, c, "=") == 2) {
                        value = c[2] + 0
                        if (c[2] ~ /k(\/s)?$/) value *= 1e3; else if (c[2] ~ /M(\/s)?$/) value *= 1e6
                    }
                    print $1 ($NF ~ /=/ ? "" : "-" $NF) ($1 ~ /^engine/ ? "-xRT" : "-percent"), s, value
                }' >> "$results"
        done
    done
done

printf "%-32s %12s %12s %8s\n" "median of runs" before after ratio
sort -k1,1 -k2,2 -k3,3g "$results" | awk '
    { key = $1; v[key, $2, ++n[key, $2]] = $3; keys[key] = 1 }
    function median(k, s,   c) { c = n[k, s]; return (v[k, s, int((c + 1) / 2)] + v[k, s, int(c / 2) + 1]) / 2 }
    END {
        for (k in keys) printf "%-32s %12.4f %12.4f %8.3f\n", k (k ~ /^long/ ? " s/min" : ""), median(k, "before"), median(k, "after"), median(k, "after") / median(k, "before")
    }' | sort
