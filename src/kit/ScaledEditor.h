#pragma once

#include "kit/LookAndFeel.h"
#include "kit/WindowSizeFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyr::vyr_default
{
// Base of a plug-in window whose content is laid out once at 1100 x 700 design units and
// shown at any window size by a uniform scale. It owns the window's look and feel, restores
// the width the user last chose, saves a new width about a second after resizing stops, and
// hands its 33 ms timer tick to the subclass.
class ScaledEditor : public juce::AudioProcessorEditor
    , public juce::Timer
{
public:
    static constexpr int designWidth = 1100;
    static constexpr int designHeight = 700;
    static constexpr int minimumWidth = minimumWindowWidth;
    static constexpr int minimumHeight = 420;
    static constexpr int maximumWidth = maximumWindowWidth;
    static constexpr int maximumHeight = 1120;
    static constexpr int timerIntervalMs = 33;
    static constexpr int saveDelayTicks = 30;

    explicit ScaledEditor (juce::AudioProcessor& processorToEdit);
    ~ScaledEditor() override;

    // Called once by the subclass after creating the content (not owned): shows it, makes the
    // window resizable within the limits at the fixed aspect ratio, applies the saved width
    // and starts the timer.
    void setContent (juce::Component* c);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Called on every timer callback, about 30 times a second; each call counts as 1/30 s.
    virtual void timerTick() {}

private:
    void scheduleSave();
    void advanceSaveCountdown();

    LookAndFeel lookAndFeel;
    juce::Component* content = nullptr;
    bool restored = false;
    bool savePending = false;
    int saveCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};
} // namespace vyr::vyr_default
