#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tracked text in a brand font where the few symbols that font lacks (the check mark of the
// confirmations, for one) come from the system's sans-serif font, instead of showing as the
// brand font's empty box. Tracking works as in the kit: glyph i moves right by i * tracking.
namespace symboltext
{
// Whether the font draws this character itself rather than its missing-glyph box.
bool hasGlyph (const juce::Font& font, juce::juce_wchar character);

// The tracked glyphs laid out from (0, 0) on the baseline.
juce::GlyphArrangement trackedGlyphs (const juce::Font& font, const juce::String& text, float tracking);

// Width of the glyph boxes before tracking plus (characters - 1) * tracking.
float trackedWidth (const juce::Font& font, const juce::String& text, float tracking);

// Fills the tracked text in colour, centred on x on the baseline.
void drawCentred (juce::Graphics& g, const juce::String& text, float x, float baseline, const juce::Font& font,
                  float tracking, juce::Colour colour);
} // namespace symboltext
