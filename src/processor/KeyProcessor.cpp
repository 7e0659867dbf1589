#include "processor/KeyProcessor.h"

#include "engine/DownmixFeed.h"
#include "engine/SourceMode.h"
#include "processor/ParameterLayout.h"

KeyProcessor::KeyProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "VYRKEY", createParameterLayout())
    , presets (&parameters, makeFactoryPresets(), "Default")
{
    sourceValue = parameters.getRawParameterValue (parameterIds::source);
    listenValue = parameters.getRawParameterValue (parameterIds::listen);

    // Prepared at once, so an empty result is published before the host prepares us.
    engine.prepare (48000.0);
    monoBuffer.assign (8192, 0.0f);
}

void KeyProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto shown = engine.readSnapshot();
    engine.prepare (sampleRate);

    // A re-preparation must not blank the display: the key on show stays until the
    // new analysis has evidence of its own. (A rate the engine cannot analyse changed
    // nothing that was shown.)
    if (shown.key >= 0 && engine.isAnalysing())
        engine.restoreResult (shown.key, shown.score, shown.bpm);

    monoBuffer.resize ((size_t) std::max (8192, samplesPerBlock), 0.0f);
    setLatencySamples (0);
}

void KeyProcessor::chooseEngineProfile (EngineProfile profile)
{
    if (engine.getProfile() == profile)
        return;

    // The rules first: a block that sees the request also sees the new rules.
    engine.setProfile (profile);
    resetRequested.store (true);
}

namespace
{
int sourceModeFromRaw (float raw) noexcept
{
    if (! (raw > 0.0f))
        return static_cast<int> (SourceMode::Auto);

    return std::min (static_cast<int> (SourceMode::Voz), (int) std::lround (raw));
}
} // namespace

void KeyProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numChannels = std::min (buffer.getNumChannels(), numInputs);

    for (int channel = numInputs; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (buffer.getNumSamples() < 1 || numChannels < 1)
        return;

    audioBlocks.store (audioBlocks.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);

    if (resetRequested.exchange (false))
        engine.reset();

    engine.retryPublication();

    if (! (listenValue->load() > 0.5f))
        return;

    engine.setSourceMode (sourceModeFromRaw (sourceValue->load()));
    analyseBlock (buffer, numChannels);
}

void KeyProcessor::analyseBlock (const juce::AudioBuffer<float>& buffer, int numChannels)
{
    feedDownmix (engine, buffer.getArrayOfReadPointers(), numChannels, buffer.getNumSamples(), monoBuffer.data(), (int) monoBuffer.size());
}

bool KeyProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // A host may name a mono track's one channel as any single speaker (a VST3 host
    // often says "left"): every one-channel set is mono.
    if (input.size() == 1 && output.size() == 1)
        return true;

    return input == output && output == juce::AudioChannelSet::stereo();
}

int KeyProcessor::getNumPrograms()
{
    return (int) presets.factoryPresets.size();
}

void KeyProcessor::setCurrentProgram (int index)
{
    presets.applyFactory (index);
}

const juce::String KeyProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return presets.factoryPresets[(size_t) index].name;
}
