#pragma once

#include "display/DisplayState.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The "SONG ORBIT" strip: the heard part of the song as glowing waves coloured by the keys
// of its sections, a comet at the present, a marker where each section begins, and a dashed
// line for what is still to come. It draws the editor's state and keeps nothing itself.
class OrbitView : public juce::Component
{
public:
    explicit OrbitView (const DisplayState* displayState);

    void paint (juce::Graphics& g) override;

private:
    const DisplayState* state = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbitView)
};
