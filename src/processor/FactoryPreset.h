#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// A built-in preset: parameter ids with plain (not normalised) values, applied in order.
struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

std::vector<FactoryPreset> makeFactoryPresets();
