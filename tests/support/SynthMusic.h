#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Deterministic synthetic music for the analyser tests and the benchmarks: a cadence in a
// given key, played by harmonic-rich tones over a bass line, with a click on every beat.
namespace synthmusic
{
constexpr double twoPi = 6.283185307179586476925;

struct Chord
{
    int root = 0; // pitch class
    bool minor = false; // triad quality
    int beats = 2;
};

// I IV V I in major, i iv v i in natural minor; the tonic chord gets half the time so the
// key, not its relative, is the natural reading.
inline std::vector<Chord> cadenceInKey (int key)
{
    const int tonic = key % 12;
    const bool minor = key >= 12;
    return { { tonic, minor, 4 },
             { (tonic + 5) % 12, minor, 2 },
             { (tonic + 7) % 12, minor, 2 },
             { tonic, minor, 4 },
             { (tonic + 5) % 12, minor, 2 },
             { (tonic + 7) % 12, minor, 2 } };
}

struct MusicSettings
{
    double sampleRate = 48000.0;
    double seconds = 20.0;
    double bpm = 120.0;
    bool clicks = true;
    double level = 0.5; // approximate peak
};

inline double midiToHertz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// The triad around middle C plus its root two octaves lower, as MIDI notes.
inline std::vector<int> voicing (const Chord& chord)
{
    const int root = 60 + (chord.root > 6 ? chord.root - 12 : chord.root);
    return { root - 24, root, root + (chord.minor ? 3 : 4), root + 7 };
}

// One note with six harmonics of amplitude 1/n, a short attack and a gentle decay.
inline void addNote (std::vector<float>& out, size_t begin, size_t length, int note, double gain, double sampleRate)
{
    const double frequency = midiToHertz (note);
    const auto attack = (size_t) (0.005 * sampleRate);
    const auto release = (size_t) (0.02 * sampleRate);

    for (size_t i = 0; i < length && begin + i < out.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        double envelope = std::exp (-0.4 * t);

        if (i < attack)
            envelope *= (double) i / (double) attack;
        if (i + release > length)
            envelope *= (double) (length - i) / (double) release;

        double value = 0.0;
        for (int n = 1; n <= 6 && frequency * n < 0.45 * sampleRate; ++n)
            value += std::sin (twoPi * frequency * n * t) / n;

        out[begin + i] += (float) (gain * envelope * value);
    }
}

inline void addClick (std::vector<float>& out, size_t begin, double gain, double sampleRate, std::uint32_t& noise)
{
    const auto length = (size_t) (0.02 * sampleRate);

    for (size_t i = 0; i < length && begin + i < out.size(); ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double white = (double) (noise >> 8) / 8388608.0 - 1.0;
        out[begin + i] += (float) (gain * white * std::exp (-(double) i / (0.004 * sampleRate)));
    }
}

// The cadence of `key`, repeated for the whole duration; mono.
inline std::vector<float> renderCadence (int key, const MusicSettings& settings)
{
    std::vector<float> out ((size_t) (settings.seconds * settings.sampleRate), 0.0f);
    const double beatFrames = 60.0 / settings.bpm * settings.sampleRate;
    const auto chords = cadenceInKey (key);
    const double noteGain = 0.12 * settings.level;
    std::uint32_t noise = 12345u;

    double beat = 0.0;
    for (size_t c = 0; (size_t) (beat * beatFrames) < out.size(); ++c)
    {
        const auto& chord = chords[c % chords.size()];
        const auto begin = (size_t) (beat * beatFrames);

        // Struck on every beat, so the onsets keep one steady pulse with the clicks.
        for (int strike = 0; strike < chord.beats; ++strike)
            for (int note : voicing (chord))
                addNote (out, begin + (size_t) (strike * beatFrames), (size_t) beatFrames, note, noteGain, settings.sampleRate);

        for (int b = 0; settings.clicks && b < chord.beats; ++b)
            addClick (out, (size_t) ((beat + b) * beatFrames), 0.8 * settings.level, settings.sampleRate, noise);

        beat += chord.beats;
    }

    return out;
}
} // namespace synthmusic
