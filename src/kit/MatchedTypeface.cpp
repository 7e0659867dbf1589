/*
 * Wraps another typeface and multiplies its measurements and outlines by one factor. Widths, glyph
 * offsets, outlines and the points factor must all use the same glyphScale, or the text would be
 * spaced for a different size than it is drawn.
 */
#include "kit/MatchedTypeface.h"

namespace vyr
{
MatchedTypeface::MatchedTypeface (juce::Typeface::Ptr sourceTypeface, float scale, float ascentShare, const juce::String& familyName, const juce::String& styleName)
    : juce::Typeface (familyName, styleName)
    , source (std::move (sourceTypeface))
    , glyphScale (scale)
    , ascent (ascentShare)
{
}

float MatchedTypeface::getHeightToPointsFactor() const
{
    // The source is used without a null check, here and below, so the constructor must be given a
    // valid typeface.
    return source->getHeightToPointsFactor() * glyphScale;
}

float MatchedTypeface::getStringWidth (const juce::String& text)
{
    return source->getStringWidth (text) * glyphScale;
}

void MatchedTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    source->getGlyphPositions (text, glyphs, xOffsets);

    for (auto& offset : xOffsets)
        offset *= glyphScale;
}

bool MatchedTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! source->getOutlineForGlyph (glyphNumber, path))
        return false;

    // Outlines are in units of the font height with the baseline at y = 0.
    path.applyTransform (juce::AffineTransform::scale (glyphScale));
    // Scaling about the origin leaves the baseline where it was.
    return true;
}
} // namespace vyr
