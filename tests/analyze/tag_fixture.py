#!/usr/bin/python3
"""Independent tag reader and writer for the analyser's tests, built on mutagen.

  tag_fixture.py prepare FILE [--id3 3|4] [--id3v1] [--key KEY] [--tempo BPM]
      adds a title, an artist and a cover picture in the file's own tag type, and with
      --key a key and with --tempo a tempo in the container's own fields, as other programs
      write them
  tag_fixture.py dump FILE
      prints the file's tags as JSON: container, ID3v2 version, every text field with its
      exact name and values, a hash of every picture and whether an ID3v1 tag is present
"""
import base64
import hashlib
import json
import sys

import mutagen
from mutagen.aiff import AIFF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import APIC, ID3, TBPM, TIT2, TKEY, TPE1
from mutagen.mp3 import MP3
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis
from mutagen.wave import WAVE

TITLE = "Noche de prueba \u00f1"
ARTIST = "Los Fixtures"
# A valid 1x1 PNG.
COVER = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==")


def open_file(path):
    audio = mutagen.File(path)
    if not isinstance(audio, (MP3, WAVE, AIFF, FLAC, OggVorbis, OggOpus, MP4)):
        raise SystemExit("not a file of a known type: " + path)
    return audio


def flac_picture():
    picture = Picture()
    picture.type = 3
    picture.mime = "image/png"
    picture.width = picture.height = 1
    picture.depth = 24
    picture.data = COVER
    return picture


def prepare(path, id3_version, with_id3v1, key, tempo=None):
    audio = open_file(path)
    if isinstance(audio, (MP3, WAVE, AIFF)):
        if audio.tags is None:
            audio.add_tags()
        if key:
            audio.tags.add(TKEY(encoding=0, text=[key]))
        if tempo:
            audio.tags.add(TBPM(encoding=0, text=[tempo]))
        audio.tags.add(TIT2(encoding=1, text=[TITLE]))
        audio.tags.add(TPE1(encoding=1, text=[ARTIST]))
        audio.tags.add(APIC(encoding=0, mime="image/png", type=3, desc="cover", data=COVER))
        if isinstance(audio, MP3):
            audio.save(v2_version=id3_version, v1=2 if with_id3v1 else 0)
        else:
            audio.save(v2_version=id3_version)
    elif isinstance(audio, MP4):
        audio["\xa9nam"] = [TITLE]
        audio["\xa9ART"] = [ARTIST]
        audio["covr"] = [MP4Cover(COVER, imageformat=MP4Cover.FORMAT_PNG)]
        if key:
            audio["----:com.apple.iTunes:initialkey"] = [MP4FreeForm(key.encode("utf-8"))]
        if tempo:
            audio["tmpo"] = [int(tempo)]
        audio.save()
    else:
        audio["TITLE"] = [TITLE]
        audio["ARTIST"] = [ARTIST]
        if key:
            audio["initialkey"] = [key]
        if tempo:
            audio["bpm"] = [tempo]
        if isinstance(audio, FLAC):
            audio.add_picture(flac_picture())
        else:
            data = flac_picture().write()
            audio["METADATA_BLOCK_PICTURE"] = [base64.b64encode(data).decode("ascii")]
        audio.save()


def digest(data):
    return hashlib.sha256(data).hexdigest()


def dump(path):
    audio = open_file(path)
    result = {"container": type(audio).__name__, "id3Version": None, "fields": {}, "pictures": [],
              "id3v1": False}
    tags = audio.tags
    if isinstance(audio, (MP3, WAVE, AIFF)):
        if tags is not None:
            result["id3Version"] = tags.version[1]
            for frame in tags.values():
                if frame.FrameID == "APIC":
                    result["pictures"].append(digest(frame.data))
                elif hasattr(frame, "text"):
                    result["fields"].setdefault(frame.FrameID, []).extend(str(t) for t in frame.text)
        with open(path, "rb") as f:
            f.seek(0, 2)
            if f.tell() >= 128:
                f.seek(-128, 2)
                result["id3v1"] = f.read(3) == b"TAG"
    elif isinstance(audio, MP4):
        for name, values in (tags or {}).items():
            if name == "covr":
                result["pictures"].extend(digest(bytes(v)) for v in values)
                continue
            texts = []
            for value in values:
                if isinstance(value, MP4FreeForm):
                    texts.append(bytes(value).decode("utf-8"))
                else:
                    texts.append(str(value))
            result["fields"][name] = texts
    else:
        for name, value in (tags or []):
            if name.upper() == "METADATA_BLOCK_PICTURE":
                result["pictures"].append(digest(Picture(base64.b64decode(value)).data))
            else:
                result["fields"].setdefault(name, []).append(value)
        if isinstance(audio, FLAC):
            result["pictures"].extend(digest(p.data) for p in audio.pictures)
    print(json.dumps(result, sort_keys=True))


def main(argv):
    if len(argv) >= 3 and argv[1] == "prepare":
        version = int(argv[argv.index("--id3") + 1]) if "--id3" in argv else 3
        key = argv[argv.index("--key") + 1] if "--key" in argv else None
        tempo = argv[argv.index("--tempo") + 1] if "--tempo" in argv else None
        prepare(argv[2], version, "--id3v1" in argv, key, tempo)
    elif len(argv) == 3 and argv[1] == "dump":
        dump(argv[2])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
