#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr
{
// The translucent rounded background of chips and glass controls, in the current theme.
void drawGlassPill (juce::Graphics& g, juce::Rectangle<float> r);

// The brand's linear gradient: cyan at (x1, y1), violet at 0.42, pink at 0.72, gold at (x2, y2).
juce::ColourGradient brandGradient (float x1, float y1, float x2, float y2);

// Repaints the component and everything below it, e.g. after a theme change.
void repaintTree (juce::Component& component);
} // namespace vyr
