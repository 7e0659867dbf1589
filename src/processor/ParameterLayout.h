/*
 * Declares the parameter layout and the IDs that states and presets store values under.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace parameterIds
{
inline constexpr const char* source = "source";
inline constexpr const char* listen = "listen";
} // namespace parameterIds

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
