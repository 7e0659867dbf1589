/*
 * Builds repeatable test audio: a dense signal with awkward float values planted in it, and a
 * stereo pair of gated sweeps. Both are computed sample by sample from the index and the sample
 * rate, and the noise comes from a fixed seed, so equal arguments give equal buffers.
 */
#include "TestSignal.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

float triadSample (int channel, int index, double sampleRate)
{
    // Channel 0 plays 220, 275 and 330 Hz; channel 1 starts from 275 Hz. The three levels sum to
    // 0.7, so with noise of at most 0.05 only the planted values pass full scale.
    const double root = 220.0 * (1.0 + 0.25 * channel);
    const double t = index / sampleRate;
    return (float) (0.3 * std::sin (twoPi * root * t)
                    + 0.2 * std::sin (twoPi * root * 1.25 * t)
                    + 0.2 * std::sin (twoPi * root * 1.5 * t));
}

float specialValue (int index)
{
    // Sample 0 takes 1.5, sample 997 takes -2.0, and the list starts over at sample 5982.
    static const std::array<float, 6> values { 1.5f, -2.0f, 1.0e-40f, -0.0f, FLT_MIN, -1.0f };
    return values[(size_t) (index / 997) % values.size()];
}

struct Burst
{
    double start, end; // seconds
};

// Raised-cosine gate: 1 inside the burst, smooth 20 ms edges, 0 outside.
double gate (const Burst& burst, double t)
{
    constexpr double edge = 0.02;

    if (t <= burst.start || t >= burst.end)
        return 0.0;

    const double fromEdge = std::min (t - burst.start, burst.end - t);
    if (fromEdge >= edge)
        return 1.0;

    // Halfway up an edge, at 10 ms, this gives 0.5 - 0.5 * cos (pi / 2) = 0.5.
    return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * fromEdge / edge);
}

// A linear sweep from `fromHz` to `toHz` over the signal, gated into bursts: the sweep
// makes the shape unique, so a recording lines up with it at exactly one lag.
void writeSweptBursts (float* out, int numSamples, double sampleRate, double fromHz, double toHz, double level, const std::array<Burst, 3>& bursts)
{
    const double duration = numSamples / sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        double envelope = 0.0;
        for (const auto& burst : bursts)
            envelope += gate (burst, t);

        // Phase is the integral of frequency, hence the 2 in the divisor: a 300 to 3000 Hz sweep
        // is at 1650 Hz halfway and would overshoot to 5700 Hz without it.
        const double phase = twoPi * (fromHz * t + (toHz - fromHz) * t * t / (2.0 * duration));
        out[i] = (float) (level * envelope * std::sin (phase));
    }
}
} // namespace

juce::AudioBuffer<float> makeWideRangeSignal (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    juce::Random random (0x5eed);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* out = signal.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
            out[i] = triadSample (channel, i, sampleRate) + 0.1f * (random.nextFloat() - 0.5f);

        // The offset of 13 samples per channel keeps the planted values of neighbouring channels
        // from lining up.
        for (int i = 13 * channel; i < numSamples; i += 997)
            out[i] = specialValue (i);
    }

    return signal;
}

juce::AudioBuffer<float> makeToneBursts (double sampleRate)
{
    const int numSamples = (int) (2.0 * sampleRate);
    juce::AudioBuffer<float> signal (2, numSamples);

    writeSweptBursts (signal.getWritePointer (0), numSamples, sampleRate, 300.0, 3000.0, 0.5, { Burst { 0.10, 0.45 }, Burst { 0.60, 0.70 }, Burst { 0.90, 1.50 } });
    writeSweptBursts (signal.getWritePointer (1), numSamples, sampleRate, 2500.0, 200.0, 0.25, { Burst { 0.20, 0.40 }, Burst { 0.75, 1.20 }, Burst { 1.35, 1.85 } });
    return signal;
}
