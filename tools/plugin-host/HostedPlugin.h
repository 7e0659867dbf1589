#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads plug-ins the way a host does, through JUCE's own VST3 and LV2 hosting.
// Keep the loader alive for as long as the instances it made.
class PluginLoader
{
public:
    PluginLoader();

    // bundle: the .vst3 folder.
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle,
                                                         double sampleRate,
                                                         int blockSize,
                                                         juce::String& error);

    // bundle: the .lv2 folder; uri: the plug-in's URI inside it.
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::File& bundle,
                                                        const juce::String& uri,
                                                        double sampleRate,
                                                        int blockSize,
                                                        juce::String& error);

private:
    std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format,
                                                            const juce::String& fileOrIdentifier,
                                                            double sampleRate,
                                                            int blockSize,
                                                            juce::String& error);

    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
};
