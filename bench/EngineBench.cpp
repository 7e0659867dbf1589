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

// Seconds of audio analysed per second of CPU, on one core, from a freshly prepared engine.
void engineThroughput (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const auto& samples = music (sampleRate);
    const int total = (int) samples.size();
    KeyEngine engine;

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

} // namespace

BENCHMARK (engineThroughput)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);
