#!/usr/bin/env python3
"""Accuracy of both analysis profiles on material rendered from General MIDI.

    tools/analyze/measure-rendered-accuracy.py [BUILD_DIR] [WORK_DIR]

Renders with fluidsynth and the FluidR3 General MIDI soundfont (scripts/setup.sh installs
both), analyses every file with vyr-key-analyze under --profile classic and refined, and
prints Markdown tables: the 24-key progressions, solo melodies (flute and choir), both of
them detuned by -45, -25, +25 and +45 cents (sox speed), drum grooves from 70 to 180 BPM,
and key changes half-way through a piece.
"""

import json
import os
import struct
import subprocess
import sys
import tempfile

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
TICKS = 480
PROFILES = ("classic", "refined")
NAMES = ["C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
MINOR_NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"]


def key_name(key):
    if key is None or key < 0:
        return "none"
    return NAMES[key] + " major" if key < 12 else MINOR_NAMES[key - 12] + " minor"


# --- a minimal Standard MIDI File writer ------------------------------------------------

def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track_chunk(events):
    """events: (tick, bytes); sorted by tick, note-offs before note-ons at equal ticks."""
    data = b""
    now = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 == 0x90)):
        data += variable_length(tick - now) + message
        now = tick
    data += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def write_midi(path, bpm, tracks):
    tempo = [(0, b"\xff\x51\x03" + struct.pack(">I", round(60000000 / bpm))[1:])]
    chunks = [track_chunk(tempo)] + [track_chunk(t) for t in tracks]
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS))
        for chunk in chunks:
            f.write(chunk)


def note(events, channel, pitch, velocity, start, length):
    events.append((int(start), bytes([0x90 | channel, pitch, velocity])))
    events.append((int(start + length - 1), bytes([0x80 | channel, pitch, 0])))


def program(events, channel, number):
    events.append((0, bytes([0xC0 | channel, number])))


# --- material ----------------------------------------------------------------------------

def bars_for(minor):
    if minor:
        return [(0, True), (8, False), (3, False), (10, False), (0, True), (5, True), (7, False), (0, True)]
    return [(0, False), (7, False), (9, True), (5, False), (0, False), (5, False), (7, False), (0, False)]


def progression_tracks(key, first_bar, bars):
    """Piano chords, bass, a flute arpeggio and drums, as the analyser tests render them."""
    tonic, minor = key % 12, key >= 12
    chords, melody, drums = [], [], []
    program(chords, 0, 0)
    program(chords, 1, 33)
    program(melody, 2, 73)
    piano = 60 + (tonic - 12 if tonic > 5 else tonic)
    pattern_bars = bars_for(minor)
    for bar in range(first_bar, first_bar + bars):
        root_offset, chord_minor = pattern_bars[bar % 8]
        start = bar * 4 * TICKS
        root = piano + root_offset - (12 if root_offset > 7 else 0)
        third = 3 if chord_minor else 4
        for half in range(2):
            for interval in (0, third, 7):
                note(chords, 0, root + interval, 70, start + half * 2 * TICKS, 2 * TICKS)
        for beat in range(4):
            note(chords, 1, root - 24 + (7 if beat == 3 else 0), 90, start + beat * TICKS, TICKS)
        for eighth, step in enumerate((0, third, 7, 12, 7, third, 0, 7)):
            note(melody, 2, root + 12 + step, 64, start + eighth * TICKS // 2, TICKS // 2)
        for beat in range(4):
            tick = start + beat * TICKS
            note(drums, 9, 36 if beat % 2 == 0 else 38, 100, tick, TICKS // 2)
            note(drums, 9, 42, 60, tick, TICKS // 4)
            note(drums, 9, 42, 45, tick + TICKS // 2, TICKS // 4)
    return [chords, melody, drums]


# Scale degrees (0 = tonic, 7 = the octave) and lengths in eighths: a tune that states its key.
TUNE = [(0, 2), (1, 1), (2, 1), (0, 2), (2, 2), (3, 1), (4, 3), (4, 2), (5, 1), (4, 1), (3, 1),
        (2, 1), (0, 2), (1, 2), (4, 2), (0, 4), (2, 2), (4, 2), (7, 2), (6, 1), (5, 1), (4, 2),
        (3, 2), (2, 2), (1, 2), (0, 4)]
MAJOR_STEPS = [0, 2, 4, 5, 7, 9, 11, 12]
MINOR_STEPS = [0, 2, 3, 5, 7, 8, 10, 12]


def melody_track(key, instrument, seconds, bpm):
    tonic, minor = key % 12, key >= 12
    steps = MINOR_STEPS if minor else MAJOR_STEPS
    base = (72 if instrument == 73 else 60) + (tonic - 12 if tonic > 6 else tonic)
    events = []
    program(events, 0, instrument)
    tick, end = 0, seconds * bpm / 60 * TICKS
    while tick < end:
        for degree, eighths in TUNE:
            pitch = base + steps[degree]
            if minor and degree == 6 and eighths == 1:
                pitch += 1  # the raised seventh leading back to the tonic
            note(events, 0, pitch, 80, tick, eighths * TICKS // 2)
            tick += eighths * TICKS // 2
    return [events]


def groove_track(seconds, bpm):
    events = []
    beats = int(seconds * bpm / 60)
    for beat in range(beats):
        tick = beat * TICKS
        bar_beat = beat % 4
        if bar_beat in (0, 2):
            note(events, 9, 36, 110, tick, TICKS // 2)
        if bar_beat == 2:
            note(events, 9, 36, 80, tick + TICKS // 2, TICKS // 4)
        if bar_beat in (1, 3):
            note(events, 9, 38, 100, tick, TICKS // 2)
        for eighth in range(2):
            note(events, 9, 42, 70 if eighth == 0 else 45, tick + eighth * TICKS // 2, TICKS // 4)
    return [events]


# --- rendering and analysis --------------------------------------------------------------

def render_all(jobs):
    """jobs: (wav path, bpm, tracks)"""
    processes = []
    for wav, bpm, tracks in jobs:
        midi = wav[:-4] + ".mid"
        write_midi(midi, bpm, tracks)
        processes.append(subprocess.Popen(["fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", str(RATE),
                                           "-F", wav, SOUNDFONT, midi],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if len(processes) >= 6:
            processes.pop(0).wait()
    for process in processes:
        process.wait()


def analyse(analyser, files, profile, *options):
    out = subprocess.run([analyser, "--json", "--profile", profile, *options, *files],
                         check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def trace(analyser, path, profile):
    out = subprocess.run([analyser, "--trace", "--jobs", "1", "--profile", profile, path],
                         check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def mirex(expected, found):
    if found == expected:
        return 1.0
    if found is None or found < 0:
        return 0.0
    same_mode = (found >= 12) == (expected >= 12)
    interval = (found % 12 - expected % 12) % 12
    if same_mode and interval in (5, 7):
        return 0.5
    relative = (expected % 12 + 9) % 12 + 12 if expected < 12 else (expected % 12 + 3) % 12
    if found == relative:
        return 0.3
    if not same_mode and interval == 0:
        return 0.2
    return 0.0


def tempo_hits(expected, found):
    if not found or found <= 0:
        return False, False
    exact = abs(found - expected) <= 0.04 * expected
    factors = (1, 2, 3, 0.5, 1 / 3)
    return exact, any(abs(found - expected * f) <= 0.04 * expected * f for f in factors)


def key_table(title, analyser, items, bpm, *options):
    """items: (label, key, wav), all played at bpm"""
    print(f"\n### {title}\n")
    print("| piece | key | " + " | ".join(PROFILES) + " |")
    print("|---|---|" + "---|" * len(PROFILES))
    results = {p: analyse(analyser, [w for _, _, w in items], p, *options) for p in PROFILES}
    totals = {p: 0.0 for p in PROFILES}
    for i, (label, key, _) in enumerate(items):
        cells = []
        for p in PROFILES:
            r = results[p][i]
            totals[p] += mirex(key, r["key"])
            mark = "" if r["key"] == key else " ✗"
            cells.append(f"{key_name(r['key'])}{'' if r['confirmed'] else ' (tentative)'}{mark}")
        print(f"| {label} | {key_name(key)} | " + " | ".join(cells) + " |")
    tempi = {p: [tempo_hits(bpm, r["bpm"]) for r in results[p]] for p in PROFILES}
    print(f"| tempo ({bpm} BPM) | | " + " | ".join(
        f"{sum(e for e, _ in tempi[p])}/{len(items)} at ×1, {sum(n for _, n in tempi[p])}/{len(items)} with ×2, ×3, ×½, ×⅓, "
        f"{sum(not r['bpm'] for r in results[p])} without a tempo" for p in PROFILES) + " |")
    print("| **score** | | " + " | ".join(
        f"**{sum(results[p][i]['key'] == items[i][1] for i in range(len(items)))}/{len(items)} correct, "
        f"score {totals[p] / len(items):.3f}**" for p in PROFILES) + " |")


DETUNINGS = (-45, -25, 25, 45)


def detune_all(items):
    """items: (label, key, wav); returns {cents: [(label, key, detuned wav)]}, resampled with
    sox speed, which moves every pitch by the same number of cents."""
    detuned = {}
    processes = []
    for cents in DETUNINGS:
        detuned[cents] = []
        for label, key, wav in items:
            out = f"{wav[:-4]}-detuned{cents:+d}.wav"
            detuned[cents].append((label, key, out))
            if not os.path.exists(out):
                processes.append(subprocess.Popen(["sox", wav, out, "speed", f"{cents}c"]))
                if len(processes) >= 6:
                    processes.pop(0).wait()
    for process in processes:
        process.wait()
    return detuned


def detuned_table(analyser, groups):
    """groups: (name, items), items (label, key, wav): the same pieces detuned, analysed with
    source AUTO; a cell per group and profile."""
    print("\n### Detuned copies (sox speed), source AUTO: the undetuned key found\n")
    print("| cents | " + " | ".join(f"{p}: {name}" for p in PROFILES for name, _ in groups) + " |")
    print("|---|" + "---|" * (len(PROFILES) * len(groups)))
    detuned = [(name, detune_all(items)) for name, items in groups]
    for cents in DETUNINGS:
        cells = []
        for p in PROFILES:
            for _, by_cents in detuned:
                cases = by_cents[cents]
                results = analyse(analyser, [w for _, _, w in cases], p)
                found = sum(r["key"] == key for r, (_, key, _) in zip(results, cases))
                score = sum(mirex(key, r["key"]) for r, (_, key, _) in zip(results, cases)) / len(cases)
                missed = [label for r, (label, key, _) in zip(results, cases) if r["key"] != key]
                cells.append(f"{found}/{len(cases)}, score {score:.3f}" + (f" (missed: {', '.join(missed)})" if missed else ""))
        print(f"| {cents:+d} | " + " | ".join(cells) + " |")


def tempo_table(analyser, items):
    """items: (bpm, wav)"""
    print("\n### Drum grooves\n")
    print("| BPM | " + " | ".join(PROFILES) + " |")
    print("|---|" + "---|" * len(PROFILES))
    results = {p: analyse(analyser, [w for _, w in items], p) for p in PROFILES}
    counts = {p: [0, 0] for p in PROFILES}
    for i, (bpm, _) in enumerate(items):
        cells = []
        for p in PROFILES:
            found = results[p][i]["bpm"]
            exact, near = tempo_hits(bpm, found)
            counts[p][0] += exact
            counts[p][1] += near
            cells.append(f"{found:g}" + ("" if exact else (" (octave)" if near else " ✗")) if found else "none ✗")
        print(f"| {bpm} | " + " | ".join(cells) + " |")
    n = len(items)
    print("| **within 4 %** | " + " | ".join(
        f"**{counts[p][0]}/{n} at ×1, {counts[p][1]}/{n} with ×2, ×3, ×½, ×⅓**" for p in PROFILES) + " |")


def change_times(steps, new_key, change_seconds):
    """Seconds after the change until the main result shows the new key confirmed (and keeps
    it to the end), and until the song orbit's last section shows the new key (a new section,
    or the first one following the main key while it is the only one)."""
    rate = RATE
    confirmed, section = None, None
    for step in steps:
        t = step["inputSamples"] / rate
        if t < change_seconds:
            continue
        holds = step["key"] == new_key and step["confirmed"]
        if holds and confirmed is None:
            confirmed = t - change_seconds
        elif not holds:
            confirmed = None
        if section is None and step["orbit"] and step["orbit"][-1][1] == new_key:
            section = t - change_seconds
    return confirmed, section


def modulation_table(analyser, items, change_seconds):
    """items: (label, from key, to key, wav)"""
    print("\n### Key changes half-way (30 s then 30 s)\n")
    print("| change | " + " | ".join(f"{p}: main key | {p}: orbit" for p in PROFILES) + " |")
    print("|---|" + "---|---|" * len(PROFILES))
    for label, old, new, wav in items:
        cells = []
        for p in PROFILES:
            confirmed, section = change_times(trace(analyser, wav, p), new, change_seconds)
            cells.append("never" if confirmed is None else f"{confirmed:.1f} s")
            cells.append("never" if section is None else f"{section:.1f} s")
        print(f"| {label}: {key_name(old)} → {key_name(new)} | " + " | ".join(cells) + " |")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    analyser = os.path.join(build, "tools", "analyze", "vyr-key-analyze")
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="vyr-accuracy-")
    os.makedirs(work, exist_ok=True)
    path = lambda name: os.path.join(work, name)

    progressions = [(key_name(k), k, path(f"progression-{k}.wav")) for k in range(24)]
    melody_keys = [0, 4, 7, 10, 2, 5, 21, 14, 18, 12, 16, 23]
    melodies = [(f"{'flute' if instrument == 73 else 'choir'} in {key_name(k)}", k,
                 path(f"melody-{instrument}-{k}.wav"), instrument)
                for instrument in (73, 52) for k in melody_keys]
    grooves = [(bpm, path(f"groove-{bpm}.wav")) for bpm in (70, 80, 90, 100, 110, 120, 128, 140, 150, 160, 170, 180)]
    changes = [("fifth up", 0, 7), ("fourth up", 0, 5), ("relative", 0, 21), ("parallel", 0, 12),
               ("minor third up", 0, 3), ("tritone", 0, 6), ("fifth up, minor", 21, 16), ("relative, minor", 21, 0)]
    change_files = [(label, a, b, path(f"change-{a}-{b}.wav")) for label, a, b in changes]

    jobs = [(w, 100, progression_tracks(k, 0, 16)) for _, k, w in progressions]
    jobs += [(w, 90, melody_track(k, instrument, 30, 90)) for _, k, w, instrument in melodies]
    jobs += [(w, bpm, groove_track(30, bpm)) for bpm, w in grooves]
    # 128 BPM: sixteen bars last exactly 30 s.
    for _, a, b, w in change_files:
        first, second = progression_tracks(a, 0, 16), progression_tracks(b, 16, 16)
        jobs.append((w, 128, [x + y for x, y in zip(first, second)]))
    render_all([j for j in jobs if not os.path.exists(j[0])])

    key_table("Chord progressions, all 24 keys (piano, bass, flute, drums)", analyser, progressions, 100)
    key_table("Solo melodies, source AUTO", analyser, [(l, k, w) for l, k, w, _ in melodies], 90)
    key_table("Solo melodies, source VOZ", analyser, [(l, k, w) for l, k, w, _ in melodies], 90, "--source", "voz")
    detuned_table(analyser, [("progressions", progressions), ("melodies", [(l, k, w) for l, k, w, _ in melodies])])
    tempo_table(analyser, grooves)
    modulation_table(analyser, change_files, 30.0)


if __name__ == "__main__":
    main()
