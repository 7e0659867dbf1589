#include "SynthMusic.h"
#include "processor/KeyProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
constexpr double musicSeconds = 60.0;
constexpr int hostBlock = 512;

// One 512-frame stereo block through the processor as a host calls it live at 48 kHz, as
// a percentage of the block's own duration (10.7 ms).
void processBlockShare (benchmark::State& state)
{
    constexpr double sampleRate = 48000.0;
    synthmusic::MusicSettings settings;
    settings.sampleRate = sampleRate;
    settings.seconds = musicSeconds;
    const auto samples = synthmusic::renderCadence (7, settings);
    const int blocks = (int) samples.size() / hostBlock;

    juce::AudioBuffer<float> stereo (2, blocks * hostBlock);
    for (int i = 0; i < stereo.getNumSamples(); ++i)
    {
        stereo.setSample (0, i, samples[(size_t) i]);
        stereo.setSample (1, i, 0.8f * samples[(size_t) i]);
    }

    // The processor's parameter tree expects JUCE's message machinery, as in a host.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    KeyProcessor processor;
    const auto profile = state.range (0) == 0 ? EngineProfile::classic : EngineProfile::refined;
    processor.engine.setProfile (profile);
    state.SetLabel (profileName (profile));
    processor.setRateAndBufferSizeDetails (sampleRate, hostBlock);
    processor.prepareToPlay (sampleRate, hostBlock);
    juce::MidiBuffer midi;
    int block = 0;

    for (auto _ : state)
    {
        juce::AudioBuffer<float> view (stereo.getArrayOfWritePointers(), 2, block * hostBlock, hostBlock);
        processor.processBlock (view, midi);
        block = (block + 1) % blocks;
    }

    const double blockSeconds = hostBlock / sampleRate;
    state.counters["percentOfBlock"] = benchmark::Counter ((double) state.iterations() * blockSeconds / 100.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// 0 classic, 1 refined.
BENCHMARK (processBlockShare)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
