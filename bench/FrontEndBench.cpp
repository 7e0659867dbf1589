#include "engine/PitchTracker.h"
#include "engine/SignalConditioner.h"
#include "engine/SpectralAnalyser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The front end's kernels one at a time, on material that makes each do its full work:
// noise has no clear period (so the pitch tracker computes every lag) and a chord of
// partials gives the spectrum many peaks.
namespace
{
std::vector<float> noise (std::size_t length, float level)
{
    std::vector<float> samples (length);
    unsigned seed = 12345u;
    for (auto& s : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        s = level * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

std::vector<float> chord (std::size_t length, double rate)
{
    std::vector<float> samples (length);
    for (std::size_t i = 0; i < length; ++i)
    {
        double v = 0.0;
        for (double f : { 110.0, 164.8, 220.0, 277.2, 329.6, 440.0, 554.4, 659.3, 880.0 })
            for (int harmonic = 1; harmonic <= 6; ++harmonic)
                v += 0.02 / harmonic * std::sin (2.0 * 3.141592653589793 * f * harmonic * (double) i / rate);
        samples[i] = (float) v;
    }
    return samples;
}

// One pitch frame at 11025 Hz (the analysis rate of 44.1 kHz hosts).
void pitchFrame (benchmark::State& state)
{
    const auto frame = noise (PitchTracker::frameSize, 0.3f);

    for (auto _ : state)
        benchmark::DoNotOptimize (PitchTracker::analyseFrame (frame.data(), 11025.0, 0.0));
}

// Input samples per second through the anti-alias pair, decimation and rumble filter.
void conditioner (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const auto input = noise (1 << 16, 0.5f);
    SignalConditioner front;
    front.prepare (sampleRate);
    float decimated[256];

    for (auto _ : state)
    {
        for (int i = 0; i < (int) input.size();)
        {
            int consumed = 0;
            front.push (input.data() + i, (int) input.size() - i, decimated, 256, consumed);
            i += consumed;
        }
        benchmark::DoNotOptimize (decimated[0]);
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) input.size());
}

// One analysis step's spectrum, from the ring to the pitch-class profiles.
void spectralStep (benchmark::State& state)
{
    const auto ring = chord (SignalConditioner::ringSize, 11025.0);
    SpectralAnalyser analyser;
    analyser.prepare();

    for (auto _ : state)
    {
        analyser.reset();
        benchmark::DoNotOptimize (analyser.analyse (ring, 0, 11025.0));
    }
}
} // namespace

BENCHMARK (pitchFrame);
BENCHMARK (conditioner)->Arg (44100)->Arg (48000);
BENCHMARK (spectralStep);
