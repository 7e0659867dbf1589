#pragma once

#include "processor/KeyProcessor.h"

#include <memory>

class Vst3ChannelAdapter;

// The plug-in as hosts load it: the processor with its window. As a VST3 it puts a channel
// adapter (Vst3ChannelAdapter) between the host and JUCE's audio processor.
class KeyPlugin final : public KeyProcessor
    , public juce::VST3ClientExtensions
{
public:
    KeyPlugin();
    ~KeyPlugin() override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** obj) override;

private:
    juce::CriticalSection adapterLock;
    std::unique_ptr<Vst3ChannelAdapter> vst3Adapter;
};
