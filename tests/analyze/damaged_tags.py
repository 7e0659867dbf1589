#!/usr/bin/python3
"""Makes files whose tags are damaged in the ways that tag libraries skip, byte by byte.

  damaged_tags.py CASE SOURCE OUT
      writes OUT: SOURCE (an untagged MP3, FLAC, Ogg Vorbis or Opus file, or an M4A tagged by
      tag_fixture.py) with the damaged tags of CASE, and prints as JSON the hex of every piece
      of the tags that a writer must keep if it writes the file at all
  damaged_tags.py ogg-split-headers SOURCE OUT
      writes OUT: SOURCE with its Vorbis stream's header packets over many small pages
"""
import json
import struct
import sys

from mutagen.ogg import OggPage

TITLE = b"Title that survives"
ARTIST = b"Artist that survives"
ALBUM = b"Album that survives"


# ID3v2 ---------------------------------------------------------------------------------

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame(name, body, size=None):
    return name + struct.pack(">I", len(body) if size is None else size) + b"\0\0" + body


def latin1(name, text):
    return frame(name, b"\0" + text)


def id3v23(frames, padding=64):
    body = b"".join(frames) + b"\0" * padding
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def mp3_case(case, audio):
    title, artist, album = latin1(b"TIT2", TITLE), latin1(b"TPE1", ARTIST), latin1(b"TALB", ALBUM)
    if case == "id3-first-frame-size-0":
        empty = frame(b"TIT2", b"", size=0)
        return id3v23([empty, artist, album]) + audio, [artist, album]
    if case == "id3-two-tags":
        return id3v23([title]) + id3v23([artist, album]) + audio, [title, artist, album]
    if case == "id3-frame-past-end":
        runaway = frame(b"TALB", b"\0" + ALBUM, size=400)
        return id3v23([title, artist, runaway], padding=0) + audio, [title, artist, runaway]
    if case == "id3-odd-utf16-without-bom":
        odd = frame(b"TIT2", b"\x01" + "Odd".encode("utf-16-le") + b"!")
        return id3v23([odd, artist]) + audio, [odd, artist]
    raise SystemExit("unknown case " + case)


def strip_id3v2(data):
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        return data[10 + size:]
    return data


# Vorbis comments -----------------------------------------------------------------------

def entry(text):
    return struct.pack("<I", len(text)) + text


def vorbis_comment(case):
    """The comment body (after any packet header) and the pieces that must survive."""
    vendor = b"test vendor"
    entries = [b"TITLE=" + TITLE, b"ARTIST=" + ARTIST, b"ALBUM=" + ALBUM]
    count = len(entries)
    vendor_length = len(vendor)
    encoded = [entry(e) for e in entries]
    if case == "bad-count":
        count = 7
    elif case == "bad-count-low":
        count = 1
    elif case == "bad-vendor-length":
        vendor_length = 100000
    elif case == "bad-entry-length":
        encoded[1] = struct.pack("<I", 100000) + entries[1]
    elif case == "entry-without-equals":
        entries[1] = b"ARTIST " + ARTIST
        encoded[1] = entry(entries[1])
    elif case != "sound":
        raise SystemExit("unknown case " + case)
    body = struct.pack("<I", vendor_length) + vendor + struct.pack("<I", count) + b"".join(encoded)
    return body, [vendor] + entries


def flac_block(kind, body, last=False):
    return bytes([kind | (0x80 if last else 0)]) + struct.pack(">I", len(body))[1:] + body


def flac_picture(data_length_delta):
    data = b"\x89PNG picture bytes"
    body = struct.pack(">I", 3) + struct.pack(">I", 9) + b"image/png" + struct.pack(">I", 5) + b"cover"
    body += struct.pack(">IIII", 1, 1, 24, 0) + struct.pack(">I", len(data) + data_length_delta) + data
    return body


def flac_case(case, data):
    assert data[:4] == b"fLaC"
    streaminfo_length = struct.unpack(">I", b"\0" + data[5:8])[0]
    streaminfo = data[8:8 + streaminfo_length]
    at = 4
    while True:  # past the source's own metadata
        header = data[at]
        at += 4 + struct.unpack(">I", b"\0" + data[at + 1:at + 4])[0]
        if header & 0x80:
            break
    frames = data[at:]
    blocks = [flac_block(0, streaminfo)]
    if case == "flac-two-comment-blocks":
        first, _ = vorbis_comment("sound")
        second = struct.pack("<I", 6) + b"second" + struct.pack("<I", 2) + entry(b"ARTIST=" + ARTIST) + entry(b"ALBUM=" + ALBUM)
        blocks += [flac_block(4, first), flac_block(4, second)]
        survivors = [first, second]
    elif case == "flac-picture-bad-length":
        comment, survivors = vorbis_comment("sound")
        picture = flac_picture(+40)
        blocks += [flac_block(4, comment), flac_block(6, picture)]
        survivors = survivors + [picture]
    else:
        comment, survivors = vorbis_comment(case[len("flac-"):])
        blocks.append(flac_block(4, comment))
    blocks.append(flac_block(1, b"\0" * 256, last=True))
    blocks = [b if i == len(blocks) - 1 else bytes([b[0] & 0x7F]) + b[1:] for i, b in enumerate(blocks)]
    return b"fLaC" + b"".join(blocks) + frames, survivors


def ogg_case(case, path, out):
    """Replaces the comment packet of an Ogg Vorbis or Opus file, re-paging only its pages."""
    with open(path, "rb") as source:
        data = source.read()
    with open(out, "wb") as target:
        target.write(data)
    with open(out, "rb+") as fileobj:
        pages = []
        while len(pages) < 8:
            try:
                pages.append(OggPage(fileobj))
            except Exception:
                break
        opus = OggPage.to_packets(pages[:1])[0].startswith(b"OpusHead")
        body, survivors = vorbis_comment(case.split("-", 1)[1])
        # The header pages after the first, whose granule position is 0, are rewritten.
        old = [p for p in pages[1:] if p.position in (0, -1)]
        packets = OggPage.to_packets(old)
        packets[0] = (b"OpusTags" + body) if opus else (b"\x03vorbis" + body + b"\x01")
        new = OggPage.from_packets(packets, old[0].sequence)
        for page in new:
            page.serial = old[0].serial
        new[-1].position = old[-1].position
        OggPage.replace(fileobj, old, new)
    return survivors


def split_headers(path, out):
    """Spreads the Vorbis stream's comment and setup packets over small pages, as some muxers
    do, so that a writer that packs them anew must renumber the stream's later pages."""
    with open(path, "rb") as source:
        data = source.read()
    with open(out, "wb") as target:
        target.write(data)
    with open(out, "rb+") as fileobj:
        pages = []
        while len(pages) < 16:
            try:
                pages.append(OggPage(fileobj))
            except Exception:
                break
        serial = next(p.serial for p in pages if p.first and p.packets[0].startswith(b"\x01vorbis"))
        old = [p for p in pages if p.serial == serial and p.sequence >= 1 and p.position in (0, -1)]
        new = OggPage.from_packets(OggPage.to_packets(old), old[0].sequence, 512, 0)
        for page in new:
            page.serial = serial
        new[-1].position = old[-1].position
        OggPage.replace(fileobj, old, new)
    return []


# MP4 -----------------------------------------------------------------------------------

def m4a_case(case, data):
    at = data.find(b"ilst")
    assert at > 4
    ilst_end = at - 4 + struct.unpack(">I", data[at - 4:at])[0]
    first = at + 4
    first_size = struct.unpack(">I", data[first:first + 4])[0]
    survivors = []
    item = first
    while item < ilst_end:
        size = struct.unpack(">I", data[item:item + 4])[0]
        # The first item's size is the damage: the rest of its bytes must survive.
        survivors.append(data[item + 4:item + size] if item == first else data[item:item + size])
        item += size
    bad = 0 if case == "m4a-first-item-size-0" else first_size + (ilst_end - first) + 64
    return data[:first] + struct.pack(">I", bad) + data[first + 4:], survivors


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    case, source, out = argv[1:]
    with open(source, "rb") as f:
        data = f.read()
    if case.startswith("id3-"):
        made, survivors = mp3_case(case, strip_id3v2(data))
    elif case.startswith("flac-"):
        made, survivors = flac_case(case, data)
    elif case.startswith("m4a-"):
        made, survivors = m4a_case(case, data)
    elif case == "ogg-split-headers":
        made, survivors = None, split_headers(source, out)
    elif case.startswith("ogg-"):
        made, survivors = None, ogg_case(case, source, out)
    else:
        raise SystemExit("unknown case " + case)
    if made is not None:
        with open(out, "wb") as f:
            f.write(made)
    print(json.dumps([piece.hex() for piece in survivors]))


if __name__ == "__main__":
    main(sys.argv)
