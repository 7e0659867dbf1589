/*
 * Applies factory presets to the parameter tree. applyFactory sends every ranged parameter back to
 * its default, then lays the preset's own values on top, so the result does not depend on earlier
 * settings; both passes go through setPlainValue, which tells the host of each change.
 */
#include "processor/PresetStore.h"

PresetStore::PresetStore (juce::AudioProcessorValueTreeState* parameterTree,
                          std::vector<FactoryPreset> factory,
                          juce::String initialName)
    : parameters (parameterTree)
    , factoryPresets (std::move (factory))
    , currentName (std::move (initialName))
{
}

void PresetStore::setPlainValue (juce::RangedAudioParameter& parameter, float plainValue)
{
    const auto& range = parameter.getNormalisableRange();
    parameter.beginChangeGesture();
    // Hosts work in 0 to 1, so the plain value is first snapped and then converted: on the
    // three-way source, 1.4 snaps to 1 and is sent as 0.5.
    parameter.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter.endChangeGesture();
}

void PresetStore::applyFactory (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size() || parameters == nullptr)
        return;

    for (auto* p : parameters->processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto normalisedDefault = juce::jlimit (0.0f, 1.0f, ranged->getDefaultValue());
            setPlainValue (*ranged, range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault)));
        }
    }

    const auto& preset = factoryPresets[(size_t) index];
    for (const auto& [id, value] : preset.values)
        if (auto* parameter = parameters->getParameter (id))
            setPlainValue (*parameter, value);

    currentName = preset.name;
}
