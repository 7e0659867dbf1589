/*
 * Builds the layout a parameter tree is constructed with: a three-way source choice and a listen
 * switch.
 */
#include "processor/ParameterLayout.h"

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // A choice's plain value is its index, so a saved 1 means "BEAT"; reordering the list would
    // change what saved states select.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { parameterIds::source, 1 },
                                                              "Source",
                                                              juce::StringArray { "AUTO", "BEAT", "VOZ" },
                                                              0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { parameterIds::listen, 1 },
                                                            "Listen",
                                                            true));
    return layout;
}
