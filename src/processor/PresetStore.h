#pragma once

#include "processor/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The factory presets and the name of the preset last applied, loaded, saved or restored.
// Message thread only.
class PresetStore
{
public:
    PresetStore (juce::AudioProcessorValueTreeState* parameterTree,
                 std::vector<FactoryPreset> factory,
                 juce::String initialName = "Default");

    void applyFactory (int index);

    // One host-notified change of one parameter, inside its own gesture.
    static void setPlainValue (juce::RangedAudioParameter& parameter, float plainValue);

    juce::AudioProcessorValueTreeState* parameters = nullptr;
    std::vector<FactoryPreset> factoryPresets;
    juce::String currentName;
};
