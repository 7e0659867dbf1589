#include "SynthMusic.h"
#include "engine/KeyEngine.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
constexpr double musicSeconds = 60.0;
constexpr int hostBlock = 512;

// Sixty seconds of the cadence in G major with a click on every beat, rendered once per rate.
const std::vector<float>& music (double sampleRate)
{
    static std::map<double, std::vector<float>> cache;
    auto& samples = cache[sampleRate];

    if (samples.empty())
    {
        synthmusic::MusicSettings settings;
        settings.sampleRate = sampleRate;
        settings.seconds = musicSeconds;
        samples = synthmusic::renderCadence (7, settings);
    }

    return samples;
}

EngineProfile profileArgument (benchmark::State& state, std::size_t index)
{
    const auto profile = state.range (index) == 0 ? EngineProfile::classic : EngineProfile::refined;
    state.SetLabel (profileName (profile));
    return profile;
}

// Seconds of audio analysed per second of CPU, on one core, from a freshly prepared engine.
void engineThroughput (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const auto& samples = music (sampleRate);
    const int total = (int) samples.size();
    KeyEngine engine;
    engine.setProfile (profileArgument (state, 1));

    for (auto _ : state)
    {
        state.PauseTiming();
        engine.prepare (sampleRate);
        state.ResumeTiming();

        for (int start = 0; start < total; start += hostBlock)
            engine.process (samples.data() + start, juce::jmin (hostBlock, total - start));

        benchmark::ClobberMemory();
    }

    state.counters["audioSecondsPerCpuSecond"] = benchmark::Counter (musicSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

// One tempo estimate over a full envelope ring, as the engine makes once a second: the
// classic estimator (0) or the refined one (1).
void tempoEstimate (benchmark::State& state)
{
    const bool refined = profileArgument (state, 0) == EngineProfile::refined;
    std::vector<double> envelope (TempoTracker::ringSize), x (envelope.size()), acf (102);
    unsigned seed = 1u;
    for (size_t i = 0; i < envelope.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        envelope[i] = (i % 50 == 0 ? 1.0 : 0.0) + (double) (seed >> 8) / 16777216.0;
    }

    RefinedTempo refinedTempo;
    refinedTempo.prepare (100.0);

    for (auto _ : state)
    {
        x = envelope;
        if (refined)
            refinedTempo.estimate (x.data(), (int) x.size());
        else
            TempoTracker::estimateFromEnvelope (x.data(), (int) x.size(), 100.0, acf.data());
        benchmark::DoNotOptimize (x.data());
    }
}
} // namespace

// The second argument, and tempoEstimate's only one: 0 classic, 1 refined.
BENCHMARK (engineThroughput)->ArgsProduct ({ { 44100, 48000 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (tempoEstimate)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
