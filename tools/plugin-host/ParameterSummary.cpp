/*
 * Copies what a hosted plug-in reports about its parameters into plain values that can be printed
 * or searched without it. Names are read with the same limit of 64 characters in the summary and
 * in the lookup on the live plug-in, so both go by the same text. Of several parameters with one
 * name, either lookup returns the first.
 */
#include "ParameterSummary.h"

namespace
{
juce::StringArray textsOfSteps (const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;
    const int steps = parameter.getNumSteps();

    // A continuous parameter usually reports a huge step count, and a single step would make the
    // divisor below 0.
    if (steps < 2 || steps > 64)
        return texts;

    // The steps are spread evenly with both ends included: 3 steps are read at 0, 0.5 and 1.
    for (int step = 0; step < steps; ++step)
        texts.add (parameter.getText ((float) step / (float) (steps - 1), 64));

    return texts;
}

juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();

    return {};
}
} // namespace

std::vector<HostParameter> summariseParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<HostParameter> summary;

    for (auto* parameter : plugin.getParameters())
    {
        HostParameter entry;
        entry.name = parameter->getName (64);
        entry.id = idOf (*parameter);
        entry.numSteps = parameter->getNumSteps();
        entry.isBoolean = parameter->isBoolean();
        entry.defaultValue = parameter->getDefaultValue();
        entry.stepTexts = textsOfSteps (*parameter);
        summary.push_back (entry);
    }

    return summary;
}

// The result points into the caller's vector and is valid only while that vector lives and is not
// reallocated.
const HostParameter* findParameter (const std::vector<HostParameter>& parameters, const juce::String& name)
{
    for (const auto& parameter : parameters)
        if (parameter.name == name)
            return &parameter;

    return nullptr;
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}
