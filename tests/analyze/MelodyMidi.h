#pragma once

#include "ProgressionMidi.h"

// A solo tune that states its key, for one General MIDI instrument: the same tune as the
// solo melodies of tools/analyze/measure-rendered-accuracy.py.
namespace melody
{
constexpr int flute = 73;
constexpr int choir = 52;

struct TuneNote
{
    int degree; // of the scale, 0 the tonic, 7 the octave
    int eighths;
};

inline constexpr TuneNote tune[] { { 0, 2 }, { 1, 1 }, { 2, 1 }, { 0, 2 }, { 2, 2 }, { 3, 1 }, { 4, 3 }, { 4, 2 }, { 5, 1 }, { 4, 1 }, { 3, 1 }, { 2, 1 }, { 0, 2 }, { 1, 2 }, { 4, 2 }, { 0, 4 }, { 2, 2 }, { 4, 2 }, { 7, 2 }, { 6, 1 }, { 5, 1 }, { 4, 2 }, { 3, 2 }, { 2, 2 }, { 1, 2 }, { 0, 4 } };
inline constexpr int majorSteps[] { 0, 2, 4, 5, 7, 9, 11, 12 };
inline constexpr int minorSteps[] { 0, 2, 3, 5, 7, 8, 10, 12 };

// The tune repeated for at least the given seconds; key: key index 0..23.
inline bool writeMidiFile (const juce::File& file, int key, int instrument, double bpm, double seconds)
{
    const int tonic = key % 12;
    const bool minorKey = key >= 12;
    const int base = (instrument == flute ? 72 : 60) + (tonic > 6 ? tonic - 12 : tonic);
    const int eighthTicks = progression::ticksPerBeat / 2;

    juce::MidiMessageSequence tempo;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)), 0.0);

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (1, instrument), 0.0);
    const double end = seconds * bpm / 60.0 * progression::ticksPerBeat;

    for (double tick = 0.0; tick < end;)
        for (const auto& note : tune)
        {
            int pitch = base + (minorKey ? minorSteps : majorSteps)[note.degree];
            if (minorKey && note.degree == 6 && note.eighths == 1)
                ++pitch; // the raised seventh leading back to the tonic

            progression::addNote (track, 1, pitch, 80, tick, note.eighths * eighthTicks);
            tick += note.eighths * eighthTicks;
        }

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (progression::ticksPerBeat);
    midi.addTrack (tempo);
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out);
}
} // namespace melody
