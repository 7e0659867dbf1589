#pragma once

#include "display/DisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The "KEY CENTER" picture: the twelve notes on a slowly turning helix in circle-of-fifths
// order, the shown key's seven notes lit and joined to their centre. It draws the editor's
// state; only its background of three rings is kept between paints.
class HelixView : public juce::Component
{
public:
    explicit HelixView (const DisplayState* displayState);
    ~HelixView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void paintBackground (juce::Graphics& g);
    bool backgroundIsStale (float pixelScale) const;
    void renderBackground (float pixelScale);

    const DisplayState* state = nullptr;
    juce::Image background;
    bool backgroundLight = false;
    float backgroundScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelixView)
};
