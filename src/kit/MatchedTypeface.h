#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vyr
{
// A typeface that draws another one's glyphs scaled, and reports the ascent and descent
// given to it. On Windows the system's typeface for an embedded font measures glyphs by
// the font's Windows metrics; wrapped in this, with the scale and ascent FreeType would
// use, the kit's text comes out as tall, as wide and on the same baseline as on Linux.
class MatchedTypeface : public juce::Typeface
{
public:
    MatchedTypeface (juce::Typeface::Ptr source, float glyphScale, float ascent, const juce::String& familyName, const juce::String& styleName);

    float getAscent() const override { return ascent; }
    float getDescent() const override { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;

private:
    juce::Typeface::Ptr source;
    float glyphScale;
    float ascent;
};
} // namespace vyr
