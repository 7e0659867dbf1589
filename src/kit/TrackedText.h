#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr
{
// Letter-spaced ("tracked") text: the text is laid out on one line and glyph i is moved right
// by i * tracking.

// Width of the glyph boxes plus (characters - 1) * tracking; 0 for an empty text.
float trackedTextWidth (const juce::Font& font, const juce::String& text, float tracking);

// The tracked glyphs as one path, the first glyph starting at x on baseline y. outWidth, when
// given, receives the width of the moved glyph boxes measured from x (0 with no glyph).
juce::Path trackedTextPath (const juce::Font& font, const juce::String& text, float x, float y, float tracking, float* outWidth = nullptr);

// Fills the tracked text in colour, starting at x (or centred on x) on the baseline; returns
// its width.
float drawTrackedText (juce::Graphics& g, const juce::String& text, float x, float baseline, const juce::Font& font, float tracking, juce::Colour colour, bool centred = false);

// Fills the tracked text in the current colour inside box, placed horizontally by the
// justification's left/right/centred flag and with its cap region centred vertically;
// returns its width.
float drawTrackedTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font, float tracking, juce::Justification justification);

float drawTrackedTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font, float tracking, juce::Justification justification);
} // namespace vyr
