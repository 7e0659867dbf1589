#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr::vyr_default
{
// The kit's rotary knob: a ring of ticks, a track arc, the value arc in the accent pair and a
// round cap with a pointer. position is 0..1 between the start and end angles (radians,
// clockwise from 12 o'clock); a bipolar knob grows its arc and ticks from the middle angle,
// the top centre for the usual symmetric range.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float position, float startAngle, float endAngle, bool bipolar);
} // namespace vyr::vyr_default
