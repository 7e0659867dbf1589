#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The three-way AUTO / BEAT / VOZ selector bound to the "source" parameter. What it shows
// always follows the parameter, whoever changed it.
class GlassSource : public juce::Component
{
public:
    explicit GlassSource (juce::AudioProcessorValueTreeState& parameters);

    int getSelectedIndex() const noexcept { return selectedIndex; }

    // The segment a release at this x selects, whether or not it lies on the control.
    static int segmentForX (float x, float width) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void paintSegment (juce::Graphics& g, int index, float x, float segmentWidth, float innerHeight);

    juce::RangedAudioParameter* parameter = nullptr;
    juce::ParameterAttachment attachment;
    int selectedIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassSource)
};
