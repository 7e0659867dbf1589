/*
 * Builds glyph layouts from two fonts, the caller's and a bold system sans-serif, then measures or
 * fills them. hasGlyph compares outlines and keeps each answer in a static map. trackedGlyphs cuts
 * the text into runs on that answer and spreads the glyphs, and trackedWidth and drawCentred both
 * start from its result.
 */
#include "editor/SymbolText.h"

#include <map>

namespace symboltext
{
namespace
{
// A private-use character: no font draws it, so its outline is the missing-glyph box.
constexpr juce::juce_wchar surelyMissing = 0xe000;

juce::String outlineOf (const juce::Font& font, juce::juce_wchar character)
{
    juce::GlyphArrangement glyphs;
    // The fixed height makes the outlines comparable whatever size the caller uses, which is why
    // hasGlyph can leave the height out of its key.
    glyphs.addLineOfText (font.withHeight (100.0f), juce::String::charToString (character), 0.0f, 0.0f);

    if (glyphs.getNumGlyphs() == 0)
        return {};

    juce::Path outline;
    glyphs.getGlyph (0).createPath (outline);
    return outline.toString();
}

juce::Font fallbackFor (const juce::Font& font)
{
    const juce::Font request (juce::Font::getDefaultSansSerifFontName(), font.getHeight(), juce::Font::bold);
    // A font made from a typeface alone does not carry the requested height, so it is set again
    // here.
    return juce::Font (juce::Font::getDefaultTypefaceForFont (request)).withHeight (font.getHeight());
}

bool isVisible (const juce::PositionedGlyph& glyph)
{
    const auto box = glyph.getBounds();
    return box.getWidth() > 0.0f && box.getHeight() > 0.0f;
}
} // namespace

bool hasGlyph (const juce::Font& font, juce::juce_wchar character)
{
    if (character < 0x2000) // Latin, its accents and punctuation: always in the brand fonts
        return true;

    // Message thread only, like all painting; a handful of symbols per typeface at most.
    static std::map<std::pair<juce::String, juce::juce_wchar>, bool> known;
    const auto typefaceId = juce::String::toHexString ((juce::pointer_sized_int) font.getTypefacePtr().get());
    const auto key = std::make_pair (typefaceId, character);

    if (const auto found = known.find (key); found != known.end())
        return found->second;

    const bool drawn = outlineOf (font, character) != outlineOf (font, surelyMissing);
    known[key] = drawn;
    return drawn;
}

juce::GlyphArrangement trackedGlyphs (const juce::Font& font, const juce::String& text, float tracking)
{
    juce::GlyphArrangement glyphs;
    const auto fallback = fallbackFor (font);
    float x = 0.0f;

    // Runs of characters in one font keep their kerning; each run starts where the last ended.
    for (auto remaining = text.getCharPointer(); ! remaining.isEmpty();)
    {
        const bool brand = hasGlyph (font, *remaining);
        auto end = remaining;

        // The first pass always succeeds, since brand came from this same character, so each run
        // holds at least one character and the outer loop ends.
        while (! end.isEmpty() && hasGlyph (font, *end) == brand)
            ++end;

        const int before = glyphs.getNumGlyphs();
        glyphs.addLineOfText (brand ? font : fallback, juce::String (remaining, end), x, 0.0f);

        // A run that added no glyphs leaves x where it was.
        if (glyphs.getNumGlyphs() > before)
            x = glyphs.getGlyph (glyphs.getNumGlyphs() - 1).getRight();

        remaining = end;
    }

    // Tracking waits until all runs are placed, so x stays an untracked position. With tracking 2,
    // glyphs 0, 1 and 2 move by 0, 2 and 4.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, static_cast<float> (i) * tracking, 0.0f);

    return glyphs;
}

float trackedWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    // Laid out untracked because the spacing is added once at the end, by character count: five
    // characters at tracking 2 add 8.
    auto glyphs = trackedGlyphs (font, text, 0.0f);
    juce::Rectangle<float> boxes;
    bool any = false;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);

        if (! isVisible (glyph))
            continue;

        // The first visible box starts the union, so the default rectangle at the origin takes no
        // part.
        boxes = any ? boxes.getUnion (glyph.getBounds()) : glyph.getBounds();
        any = true;
    }

    const int characters = text.length();
    const float trackingTerm = characters > 1 ? static_cast<float> (characters - 1) * tracking : 0.0f;
    return (any ? boxes.getWidth() : 0.0f) + trackingTerm;
}

void drawCentred (juce::Graphics& g, const juce::String& text, float x, float baseline, const juce::Font& font,
                  float tracking, juce::Colour colour)
{
    const auto glyphs = trackedGlyphs (font, text, tracking);
    juce::Path path;
    glyphs.createPath (path);

    if (path.isEmpty())
        return;

    // The glyphs are already spread, so this right edge includes the tracking but not trailing
    // whitespace. An edge at 80 with x at 200 starts the text at 160.
    const float width = glyphs.getBoundingBox (0, -1, false).getRight();
    g.setColour (colour);
    g.fillPath (path, juce::AffineTransform::translation (x - width / 2.0f, baseline));
}
} // namespace symboltext
