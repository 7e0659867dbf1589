#!/usr/bin/env bash
# The Windows analyser, run under wine, and the Linux one give every file the same result:
# the analyser's keyed fixtures (one of every container and codec it reads) and the chord
# progressions in all 24 keys, in both profiles. Key, confirmation and the length read must
# be equal; the tempo within a tenth of a beat per minute (the two builds' FFTs round
# differently).
# analyser-agrees.sh LINUX_ANALYSER WINE_RUN WINDOWS_ANALYSER FIXTURE_WRITER
set -euo pipefail
linux=$1
wine_run=$2
windows=$3
writer=$4
command -v python3 > /dev/null || { echo "python3 is missing" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mapfile -t files < <("$writer" .)
[ "${#files[@]}" -gt 0 ] || { echo "no fixtures were written" >&2; exit 1; }
# A name beyond ASCII: the Windows build reads its command line as UTF-16 and prints UTF-8.
# Wine passes the Linux command line on in the locale's encoding.
export LC_ALL=C.UTF-8
cp "${files[0]}" "canción ñ.${files[0]##*.}"
files+=("canción ñ.${files[0]##*.}")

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
exact = ("file", "key", "confirmed", "durationSeconds")
bad = 0
for a, b in zip(linux, windows):
    differs = [name for name in exact if a.get(name) != b.get(name)]
    if abs(a["bpm"] - b["bpm"]) > 0.1:
        differs.append("bpm")
    if differs:
        bad += 1
        print(f"{profile}: {a['file']}: Linux {a['keyName']} {a['bpm']:.2f} BPM, Windows {b['keyName']} {b['bpm']:.2f} BPM;"
              f" differ in {', '.join(differs)}")
print(f"{profile}: {len(linux) - bad} of {len(linux)} files agree")
sys.exit(1 if bad else 0)
PY
done
exit "$status"
