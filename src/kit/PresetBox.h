#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyr::vyr_default
{
// The header box showing "PRESET", the current preset name and an arrow; any click calls
// onClick, which opens the preset menu.
class PresetBox : public juce::Component
{
public:
    PresetBox();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Sets the shown preset name (not the component name); repaints only when it changes.
    void setName (const juce::String& text) override;

    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    juce::String presetName { "Default" };
    juce::String label { "PRESET" };
    float labelWidth = 54.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
} // namespace vyr::vyr_default
