#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What a host shows of one parameter.
struct HostParameter
{
    juce::String name;
    juce::String id;
    int numSteps = 0;
    bool isBoolean = false;
    float defaultValue = 0.0f;
    juce::StringArray stepTexts; // the text of each step, from 0 to 1
};

std::vector<HostParameter> summariseParameters (juce::AudioPluginInstance& plugin);

// The parameter named `name`, or nullptr.
const HostParameter* findParameter (const std::vector<HostParameter>& parameters, const juce::String& name);

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
