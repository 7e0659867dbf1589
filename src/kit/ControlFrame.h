#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr::vyr_default
{
constexpr float controlFrameCorner = 9.0f;

// The frame rectangle of a small control: (0.5, 0.5, max(w - 1, 0), max(h - 1, 0)).
juce::Rectangle<float> controlFrame (const juce::Component& control);

// Fills the frame in the palette's control colour and outlines it, in accent A while
// hovered when the control shows hover, otherwise in the palette's border colour.
void drawControlFrame (juce::Graphics& g, const juce::Component& control, bool hovered);

// What every small control does at construction: the pointing hand, no keyboard focus.
void setUpSmallControl (juce::Component& control);
} // namespace vyr::vyr_default
