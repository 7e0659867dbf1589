#!/usr/bin/env bash
# Hostile and unusual files under the Windows analyser, run under wine, against the Linux
# one: streams whose channels or rate change midway, a chained Ogg and a WAV with the sizes
# of a pipe are analysed alike (same key and length); playlists named as audio, a cut Ogg
# and files without a frame are refused by both.
# analyser-hostile.sh LINUX_ANALYSER WINE_RUN WINDOWS_ANALYSER
set -euo pipefail
linux=$1
wine_run=$2
windows=$3
command -v python3 > /dev/null || { echo "python3 is missing" >&2; exit 77; }
command -v ffmpeg > /dev/null || { echo "ffmpeg is missing" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

tone() { # tone FILE CHANNELS RATE CODEC [FORMAT]
    ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=3" -f lavfi -i "sine=frequency=554:duration=3" \
        -filter_complex amix=inputs=2 -ac "$2" -ar "$3" -c:a "$4" ${5:+-f "$5"} "$1"
}

tone a.mp3 2 44100 libmp3lame && tone b.mp3 1 44100 libmp3lame && cat a.mp3 b.mp3 > joined.mp3
tone c.mp3 2 22050 libmp3lame && cat a.mp3 c.mp3 > rates.mp3
tone a.ogg 2 44100 libvorbis && tone b.ogg 1 44100 libvorbis && cat a.ogg b.ogg > chained.ogg
tone piped.wav 2 44100 pcm_s16le wav < /dev/null
python3 - << 'PY'
import struct
wav = bytearray(open("piped.wav", "rb").read())
wav[4:8] = struct.pack("<I", 0xFFFFFFFF)
data = wav.find(b"data")
wav[data + 4:data + 8] = struct.pack("<I", 0xFFFFFFFF)
open("piped.wav", "wb").write(wav)
ogg = open("a.ogg", "rb").read()
open("cut.ogg", "wb").write(ogg[:ogg.rfind(b"OggS")])
open("concat.mp3", "w").write("ffconcat version 1.0\nfile 'a.mp3'\n")
open("list.mp3", "w").write("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\na.mp3\n#EXT-X-ENDLIST\n")
open("empty.wav", "wb").write(b"RIFF" + struct.pack("<I", 36) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 22050, 44100, 2, 16)
                              + b"data" + struct.pack("<I", 0))
PY
analysed=(joined.mp3 rates.mp3 chained.ogg piped.wav)
refused=(cut.ogg concat.mp3 list.mp3 empty.wav)

"$linux" --json "${analysed[@]}" "${refused[@]}" > linux.json 2> linux.err || true
"$wine_run" "$windows" --json "${analysed[@]}" "${refused[@]}" > windows.json 2> windows.err || true

python3 - "${#analysed[@]}" "${refused[@]}" << 'PY'
import json, sys
analysed, refused = int(sys.argv[1]), sys.argv[2:]
def results(path):
    with open(path, encoding="utf-8") as f:
        return {json.loads(line)["file"]: json.loads(line) for line in f if line.strip()}
def refusals(path):
    with open(path, encoding="utf-8") as f:
        return {line.split(": ")[1] for line in f if line.startswith("vyr-key-analyze: ")}
linux, windows = results("linux.json"), results("windows.json")
bad = []
if len(linux) != analysed or len(windows) != analysed:
    bad.append(f"{len(linux)} Linux and {len(windows)} Windows results of {analysed}")
for name, a in linux.items():
    b = windows.get(name)
    if b is None or a["key"] != b["key"] or abs(a["durationSeconds"] - b["durationSeconds"]) > 1e-6:
        bad.append(f"{name}: Linux {a['keyName']} {a['durationSeconds']} s, Windows {b and (b['keyName'], b['durationSeconds'])}")
for side in ("linux", "windows"):
    missing = set(refused) - refusals(f"{side}.err")
    if missing:
        bad.append(f"{side} did not refuse {', '.join(sorted(missing))}")
for line in bad:
    print(line)
print(f"{analysed} files analysed alike and {len(refused)} refused by both" if not bad else "hostile files differ")
sys.exit(1 if bad else 0)
PY
