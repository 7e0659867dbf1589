#!/usr/bin/env bash
# Usage: check-no-gui.sh BINARY...
# Fails when a binary links one of JUCE's graphics libraries or contains a juce::Component.
# Only the libraries the binary itself links count: FFmpeg's codec library, which the
# analyser decodes with, uses some of them for image codecs of its own.
set -euo pipefail

status=0
for binary in "$@"; do
    libraries=$(readelf -d "$binary" | grep NEEDED)
    symbols=$(nm -C "$binary")

    # Guards against a vacuous pass: the listings must be real.
    grep -q 'libc\.so' <<< "$libraries" || { echo "$binary: readelf listed no libraries"; exit 1; }
    grep -q 'juce::' <<< "$symbols" || { echo "$binary: nm found no JUCE symbols"; exit 1; }

    for library in libfreetype libpng libjpeg; do
        if grep -q "$library" <<< "$libraries"; then
            echo "$binary: links $library"
            status=1
        fi
    done

    components=$(grep -c 'juce::Component' <<< "$symbols" || true)
    if [ "$components" -ne 0 ]; then
        echo "$binary: $components juce::Component symbols"
        status=1
    fi
done
exit "$status"
