#pragma once

#include "engine/KeyEngine.h"
#include "processor/PresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The plug-in processor: passes audio through untouched and feeds the analysis.
class KeyProcessor : public juce::AudioProcessor
{
public:
    KeyProcessor();
    ~KeyProcessor() override = default;

    const juce::String getName() const override { return "VYR-KEY"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    // The window belongs to the plug-in that assembles processor and editor (KeyPlugin).
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    int getNumPrograms() override;
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    // The analysis rules as the user picks them: a change resets the analysis, so that no
    // result mixes evidence weighed under both.
    void chooseEngineProfile (EngineProfile profile);

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState parameters;
    PresetStore presets;
    KeyEngine engine;
    std::vector<float> monoBuffer;
    std::atomic<float>* sourceValue = nullptr;
    std::atomic<float>* listenValue = nullptr;
    std::atomic<bool> resetRequested { false };
    // Counts the audio blocks that reached processBlock with samples and inputs, so the
    // window can tell when nothing is coming in. Written by the audio thread only.
    std::atomic<std::uint32_t> audioBlocks { 0 };

private:
    void analyseBlock (const juce::AudioBuffer<float>& buffer, int numChannels);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyProcessor)
};
