/*
 * Measures and draws single-line text with extra space between glyphs. All routes start in layOut,
 * which places the glyphs without tracking; trackedTextPath then shifts them and turns them into
 * one path, while trackedTextWidth adds the tracking arithmetically. The draw functions differ in
 * when they need the width: drawTrackedText gets it along with the path, drawTrackedTextInBox
 * needs it beforehand to find x.
 */
#include "kit/TrackedText.h"

#include "kit/SymbolGlyphs.h"

namespace vyr
{
namespace
{
    // Lays the text out on one line; runs of the kit's own symbols use the symbol font, so
    // characters the embedded fonts lack never show as missing-glyph boxes.
    juce::GlyphArrangement layOut (const juce::Font& font, const juce::String& text, float x, float y)
    {
        juce::GlyphArrangement glyphs;
        const auto symbolFont = symbolFontLike (font);
        auto run = text.getCharPointer();

        while (! run.isEmpty())
        {
            const bool symbols = isKitSymbol (*run);
            auto end = run;

            // Extends the run while the characters stay of one kind, so a letter, a check mark and
            // a letter give three pieces. The first character always matches itself, so each pass
            // consumes at least one and the outer loop ends.
            while (! end.isEmpty() && isKitSymbol (*end) == symbols)
                ++end;

            const juce::String piece (run, end);
            const auto& pieceFont = symbols ? symbolFont : font;
            glyphs.addLineOfText (pieceFont, piece, x, y);
            // Moves on by the plain width of the piece; tracking is added later, over the glyphs
            // of all pieces together.
            x += pieceFont.getStringWidthFloat (piece);
            run = end;
        }

        return glyphs;
    }

    void applyTracking (juce::GlyphArrangement& glyphs, float tracking)
    {
        // Glyph 0 stays in place, and each later one is moved alone by its full offset: tracking 2
        // shifts glyphs 1, 2 and 3 by 2, 4 and 6.
        for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, (float) i * tracking, 0.0f);
    }

    // Union of the glyph boxes that have an extent; empty when there is none.
    juce::Rectangle<float> glyphBoxUnion (const juce::GlyphArrangement& glyphs)
    {
        juce::Rectangle<float> area;
        bool any = false;

        for (auto& glyph : glyphs)
        {
            auto box = glyph.getBounds();

            if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f)
                continue;

            area = any ? area.getUnion (box) : box;
            any = true;
        }

        return area;
    }
} // namespace

float trackedTextWidth (const juce::Font& font, const juce::String& text, float tracking)
{
    const auto glyphs = layOut (font, text, 0.0f, 0.0f);
    const auto characters = text.length();
    // Tracking counts only between characters: four characters with boxes 30 wide and tracking 2
    // give 30 + 3 * 2 = 36.
    const float trackingTerm = characters < 2 ? 0.0f : (float) (characters - 1) * tracking;
    return glyphBoxUnion (glyphs).getWidth() + trackingTerm;
}

juce::Path trackedTextPath (const juce::Font& font, const juce::String& text, float x, float y, float tracking, float* outWidth)
{
    auto glyphs = layOut (font, text, x, y);
    applyTracking (glyphs, tracking);

    if (outWidth != nullptr)
    {
        // Measured after the shift, so the tracking is already included.
        const auto area = glyphBoxUnion (glyphs);
        *outWidth = area.isEmpty() ? 0.0f : area.getRight() - x;
    }

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

float drawTrackedText (juce::Graphics& g, const juce::String& text, float x, float baseline, const juce::Font& font, float tracking, juce::Colour colour, bool centred)
{
    float width = 0.0f;
    // Built at the origin because the width is needed before x is final. A centred text 40 wide at
    // x = 100 is then moved to start at 80.
    const auto path = trackedTextPath (font, text, 0.0f, 0.0f, tracking, &width);

    if (centred)
        x -= width / 2.0f;

    g.setColour (colour);

    if (! path.isEmpty())
        g.fillPath (path, juce::AffineTransform::translation (x, baseline));

    return width;
}

float drawTrackedTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font, float tracking, juce::Justification justification)
{
    const float width = trackedTextWidth (font, text, tracking);

    float x = box.getX();

    // Without a right or centred flag the text starts at the left edge. A text wider than the box
    // is not shrunk: it sticks out on the left when right-aligned and on both sides when centred.
    if (justification.testFlags (juce::Justification::right))
        x = box.getRight() - width;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = box.getX() + (box.getWidth() - width) / 2.0f;

    // Centres the span from ascent to descent: a box at y = 0 of height 20, with ascent 12 and
    // descent 4, puts the baseline at 10 + 4 = 14, and the span runs from 2 to 18.
    const float baseline = box.getY() + box.getHeight() / 2.0f
                           + (font.getAscent() - font.getDescent()) / 2.0f;

    const auto path = trackedTextPath (font, text, x, baseline, tracking);

    if (! path.isEmpty())
        g.fillPath (path);

    return width;
}

float drawTrackedTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font, float tracking, juce::Justification justification)
{
    return drawTrackedTextInBox (g, text, box.toFloat(), font, tracking, justification);
}
} // namespace vyr
