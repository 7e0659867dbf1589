/*
 * Builds mono float buffers by formula, so equal arguments give equal samples and the tests need
 * no audio files. Each generator cuts seconds times sampleRate down to a whole number of samples
 * and keeps no state between calls. The results can be joined end to end to make a signal that
 * changes partway.
 */
#pragma once

#include <cmath>
#include <vector>

// Signals synthesised for the engine tests.
namespace testsignals
{
constexpr double twoPi = 6.283185307179586476925;

inline std::vector<float> sine (double frequency, double sampleRate, double seconds, double amplitude = 0.5)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (amplitude * std::sin (twoPi * frequency * (double) i / sampleRate));
    return out;
}

// Band-limited sawtooth: harmonics up to maxHarmonic with amplitude 1/n.
inline std::vector<float> sawtooth (double frequency, double sampleRate, double seconds, int maxHarmonic, double amplitude = 0.3)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
    {
        double v = 0.0;
        // Nothing here stops at half the sample rate, so the caller picks maxHarmonic to fit: 440
        // Hz at 48000 allows 54, as 54 * 440 = 23760.
        for (int n = 1; n <= maxHarmonic; ++n)
            v += std::sin (twoPi * frequency * n * (double) i / sampleRate) / n;
        out[i] = (float) (amplitude * v);
    }
    return out;
}

// Sum of sines at the given MIDI notes, each with a few decaying harmonics.
inline std::vector<float> chord (const std::vector<int>& midiNotes, double sampleRate, double seconds, double amplitude = 0.15)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (int note : midiNotes)
    {
        // Note 69 is 440 Hz and 12 notes double it; note 60 gives about 261.6 Hz.
        const double f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double t = (double) i / sampleRate;
            out[i] += (float) (amplitude * (std::sin (twoPi * f * t) + 0.4 * std::sin (twoPi * 2 * f * t) + 0.2 * std::sin (twoPi * 3 * f * t)));
        }
    }
    return out;
}

// Short decaying noise bursts at a fixed tempo.
inline std::vector<float> clickTrack (double bpm, double sampleRate, double seconds)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    const double period = 60.0 / bpm * sampleRate;
    unsigned noise = 12345u;
    // The position stays fractional and is cut to a sample only per click, so rounding does not
    // add up over a long track.
    for (double beat = 0.0; beat < (double) out.size(); beat += period)
    {
        const auto begin = (size_t) beat;
        for (size_t i = 0; i < (size_t) (0.02 * sampleRate) && begin + i < out.size(); ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits give 0 to 16777215, which this maps to -1 up to just under 1.
            const double white = ((double) (noise >> 8) / 8388608.0) - 1.0;
            out[begin + i] += (float) (0.8 * white * std::exp (-(double) i / (0.004 * sampleRate)));
        }
    }
    return out;
}

inline std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace testsignals
