#pragma once

#include "display/DisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The glowing sphere that starts and pauses listening. It shows three looks, chosen on each
// paint from the editor's state: searching (pulsing), locked on a key, and paused (grey).
// While listening, its second line gives the seconds heard, or "sin entrada" when no audio
// is coming in.
class OrbButton : public juce::Component
{
public:
    explicit OrbButton (const DisplayState* displayState);

    std::function<void()> onClick;

    // While listening: no audio is coming in, said in place of the seconds heard.
    void setInputMissing (bool missing) noexcept { inputMissing = missing; }

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void paintPulseRing (juce::Graphics& g, float centre) const;
    void paintSphere (juce::Graphics& g, float centre, float radius) const;
    void paintTexts (juce::Graphics& g, float centre) const;

    const DisplayState* state = nullptr;
    bool inputMissing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbButton)
};
