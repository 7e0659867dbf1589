#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A General MIDI arrangement of a chord progression in a given key: piano chords, a bass
// line, a melody on the scale and a drum groove, for rendering with a soundfont synthesiser.
namespace progression
{
constexpr int ticksPerBeat = 480;
constexpr int beatsPerBar = 4;

struct Triad
{
    int root; // semitones above the tonic
    bool minor;
};

// Major: I V vi IV | I IV V I. Minor: i VI III VII | i iv V i, with the raised seventh in the
// cadence's dominant, as minor-key music usually has it.
inline std::vector<Triad> barsFor (bool minorKey)
{
    if (minorKey)
        return { { 0, true }, { 8, false }, { 3, false }, { 10, false }, { 0, true }, { 5, true }, { 7, false }, { 0, true } };

    return { { 0, false }, { 7, false }, { 9, true }, { 5, false }, { 0, false }, { 5, false }, { 7, false }, { 0, false } };
}

inline void addNote (juce::MidiMessageSequence& track, int channel, int note, int velocity, double startTick, double lengthTicks)
{
    track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), startTick);
    track.addEvent (juce::MidiMessage::noteOff (channel, note), startTick + lengthTicks - 1.0);
}

inline juce::MidiMessageSequence chordTrack (int tonic, bool minorKey, int repeats)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (1, 0), 0.0); // acoustic grand piano
    track.addEvent (juce::MidiMessage::programChange (2, 33), 0.0); // electric bass (finger)

    const auto bars = barsFor (minorKey);
    const int piano = 60 + (tonic > 5 ? tonic - 12 : tonic);

    for (int bar = 0; bar < repeats * (int) bars.size(); ++bar)
    {
        const auto& triad = bars[(size_t) bar % bars.size()];
        const double barTick = bar * beatsPerBar * ticksPerBeat;
        const int root = piano + triad.root - (triad.root > 7 ? 12 : 0);

        for (int half = 0; half < 2; ++half)
            for (int interval : { 0, triad.minor ? 3 : 4, 7 })
                addNote (track, 1, root + interval, 70, barTick + half * 2 * ticksPerBeat, 2 * ticksPerBeat);

        for (int beat = 0; beat < beatsPerBar; ++beat)
            addNote (track, 2, root - 24 + (beat == 3 ? 7 : 0), 90, barTick + beat * ticksPerBeat, ticksPerBeat);
    }

    return track;
}

// Arpeggios of each bar's chord an octave above the piano.
inline juce::MidiMessageSequence melodyTrack (int tonic, bool minorKey, int repeats)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (3, 73), 0.0); // flute

    const int base = 72 + (tonic > 5 ? tonic - 12 : tonic);
    const auto bars = barsFor (minorKey);

    for (int bar = 0; bar < repeats * (int) bars.size(); ++bar)
    {
        const auto& triad = bars[(size_t) bar % bars.size()];
        const int third = triad.minor ? 3 : 4;
        const int pattern[] = { 0, third, 7, 12, 7, third, 0, 7 };
        const double barTick = bar * beatsPerBar * ticksPerBeat;
        const int root = base + triad.root - (triad.root > 7 ? 12 : 0);

        for (int eighth = 0; eighth < 8; ++eighth)
            addNote (track, 3, root + pattern[eighth], 64, barTick + eighth * ticksPerBeat / 2, ticksPerBeat / 2);
    }

    return track;
}

inline juce::MidiMessageSequence drumTrack (int bars)
{
    juce::MidiMessageSequence track;

    for (int beat = 0; beat < bars * beatsPerBar; ++beat)
    {
        const double tick = beat * ticksPerBeat;
        addNote (track, 10, beat % 2 == 0 ? 36 : 38, 100, tick, ticksPerBeat / 2); // kick, snare
        addNote (track, 10, 42, 60, tick, ticksPerBeat / 4); // closed hi-hat
        addNote (track, 10, 42, 45, tick + ticksPerBeat / 2, ticksPerBeat / 4);
    }

    return track;
}

// key: key index 0..23. Eight bars per repeat.
inline bool writeMidiFile (const juce::File& file, int key, double bpm, int repeats)
{
    const int tonic = key % 12;
    const bool minorKey = key >= 12;

    juce::MidiMessageSequence tempo;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)), 0.0);
    tempo.addEvent (juce::MidiMessage::timeSignatureMetaEvent (beatsPerBar, 4), 0.0);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);
    midi.addTrack (tempo);
    midi.addTrack (chordTrack (tonic, minorKey, repeats));
    midi.addTrack (melodyTrack (tonic, minorKey, repeats));
    midi.addTrack (drumTrack (repeats * 8));

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out);
}
} // namespace progression
