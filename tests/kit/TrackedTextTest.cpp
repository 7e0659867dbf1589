/*
 * Checks text drawn with extra space between its characters, from measuring through outline to
 * pixels. trackedTextWidth is compared with JUCE's own layout first and then serves as the
 * reference for the widths that the path and drawing functions report. Tracking goes between code
 * points, so n of them get n - 1 gaps and there is none after the last. Rendering tests draw white
 * on opaque black and look at the bounds of the pixels that differ from the background.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/SharedGfx.h"
#include "kit/TrackedText.h"

namespace
{
class TrackedTextTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
    // Declared after home because its initialiser calls makeFont, and members are initialised in
    // the order they are declared.
    juce::Font font = vyr::makeFont (24.0f, vyr::FontWeight::bold);
};

// The reference width as JUCE lays the text out. A count of -1 takes all glyphs, and true counts
// whitespace, without which a space at the end would be lost.
float untrackedLineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace

TEST_F (TrackedTextTest, EmptyTextHasNoWidthAndOneCharacterNoTracking)
{
    EXPECT_FLOAT_EQ (vyr::trackedTextWidth (font, "", 8.0f), 0.0f);

    const float single = vyr::trackedTextWidth (font, "W", 8.0f);
    EXPECT_GT (single, 10.0f);
    // With a single character there is no gap, so tracking of 8 and of 0 must give the same width.
    EXPECT_FLOAT_EQ (single, vyr::trackedTextWidth (font, "W", 0.0f));
    EXPECT_NEAR (single, untrackedLineWidth (font, "W"), 0.01f);
}

TEST_F (TrackedTextTest, TrackingAddsOneGapPerCodePointNotPerByte)
{
    struct Case
    {
        juce::String text;
        int codePoints;
    };

    // The second text has 8 code points in 11 UTF-8 bytes. At tracking 3 it must grow by 7 * 3 =
    // 21 pixels; counting bytes would give 30.
    const Case cases[] = {
        { "VYR-KEY", 7 },
        { juce::String (juce::CharPointer_UTF8 ("TAMBI\xc3\x89N\xe2\x80\xa6")), 8 },
        { "A B", 3 },
    };

    for (const auto& c : cases)
    {
        const float plain = vyr::trackedTextWidth (font, c.text, 0.0f);
        EXPECT_NEAR (plain, untrackedLineWidth (font, c.text), 0.01f) << c.text;
        EXPECT_NEAR (vyr::trackedTextWidth (font, c.text, 3.0f) - plain, 3.0f * (float) (c.codePoints - 1), 0.01f)
            << c.text;
        // Negative tracking pulls the text together by the same number of gaps: the 7 characters
        // of "VYR-KEY" lose 6 * 2 = 12 pixels.
        EXPECT_NEAR (vyr::trackedTextWidth (font, c.text, -2.0f) - plain, -2.0f * (float) (c.codePoints - 1), 0.01f)
            << c.text;
    }
}

TEST_F (TrackedTextTest, PathSpreadsGlyphsByTheTrackingAndReportsTheWidthFromX)
{
    // No real width is -1, so a function that leaves the output unwritten is noticed.
    float plainWidth = -1.0f;
    float trackedWidth = -1.0f;
    const auto plain = vyr::trackedTextPath (font, "HIH", 0.0f, 0.0f, 0.0f, &plainWidth);
    const auto tracked = vyr::trackedTextPath (font, "HIH", 100.0f, 50.0f, 10.0f, &trackedWidth);

    // Three glyphs have two gaps, so tracking of 10 widens the ink by 20. The first glyph is not
    // moved by tracking, which is why the left edge shifts by exactly the 100 of x.
    EXPECT_NEAR (tracked.getBounds().getWidth() - plain.getBounds().getWidth(), 20.0f, 0.05f);
    EXPECT_NEAR (tracked.getBounds().getX() - plain.getBounds().getX(), 100.0f, 0.05f);
    EXPECT_NEAR (tracked.getBounds().getY() - plain.getBounds().getY(), 50.0f, 0.05f);

    EXPECT_NEAR (trackedWidth, vyr::trackedTextWidth (font, "HIH", 10.0f), 0.01f);
    EXPECT_NEAR (plainWidth, vyr::trackedTextWidth (font, "HIH", 0.0f), 0.01f);

    // The glyph boxes hold the ink, side bearings included.
    EXPECT_LE (tracked.getBounds().getRight(), 100.0f + trackedWidth + 0.01f);
    // The ink may fall short of the width by the side bearings, for which 8 pixels are enough. A
    // gap of 10 counted after the last glyph would break this bound.
    EXPECT_GT (tracked.getBounds().getWidth(), trackedWidth - 8.0f);
}

TEST_F (TrackedTextTest, PathOfEmptyTextIsEmptyWithZeroWidth)
{
    float width = -1.0f;
    const auto path = vyr::trackedTextPath (font, "", 30.0f, 10.0f, 4.0f, &width);
    EXPECT_TRUE (path.isEmpty());
    // The output is written even when there is nothing to lay out, so a caller can use it without
    // checking for empty text.
    EXPECT_FLOAT_EQ (width, 0.0f);
}

TEST_F (TrackedTextTest, DrawTrackedTextStartsAtXOrCentresOnIt)
{
    const auto background = juce::Colours::black;

    for (bool centred : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 300, 60, true);
        juce::Graphics g (image);
        g.fillAll (background);
        const float width = vyr::drawTrackedText (g, "HOH", 150.0f, 40.0f, font, 6.0f, juce::Colours::white, centred);

        EXPECT_NEAR (width, vyr::trackedTextWidth (font, "HOH", 6.0f), 0.01f);

        const auto ink = kittest::inkBounds (image, background);
        ASSERT_FALSE (ink.isEmpty());
        // With centring, x is the middle of the text and half the width lies to its left;
        // otherwise x is where the text starts.
        const float left = centred ? 150.0f - width / 2.0f : 150.0f;
        EXPECT_GE ((float) ink.getX(), left - 1.0f) << (centred ? "centred" : "from x");
        EXPECT_LE ((float) ink.getRight(), left + width + 1.0f);
        EXPECT_GT ((float) ink.getWidth(), width - 8.0f);
        // The baseline is at y = 40 and these capitals have no descenders; the extra pixel allows
        // for round shapes and smoothed edges.
        EXPECT_LE (ink.getBottom(), 41);

        // A pixel fully covered by white text has red 255, so the maximum shows that the requested
        // colour arrives at full strength.
        int brightest = 0;
        for (int y = ink.getY(); y < ink.getBottom(); ++y)
            for (int x = ink.getX(); x < ink.getRight(); ++x)
                brightest = juce::jmax (brightest, (int) image.getPixelAt (x, y).getRed());
        EXPECT_EQ (brightest, 255);
    }
}

TEST_F (TrackedTextTest, DrawInBoxPlacesTextByTheJustificationAndCentresTheCaps)
{
    const juce::Rectangle<float> box (20.0f, 10.0f, 260.0f, 40.0f);
    const float width = vyr::trackedTextWidth (font, "HEH", 4.0f);

    struct Case
    {
        juce::Justification justification;
        float expectedLeft;
    };

    // The box spans x from 20 to 280. A text 60 wide would start at 20, at 20 + (260 - 60) / 2 =
    // 120, or at 280 - 60 = 220.
    const Case cases[] = {
        { juce::Justification::centredLeft, box.getX() },
        { juce::Justification::centred, box.getX() + (box.getWidth() - width) / 2.0f },
        { juce::Justification::centredRight, box.getRight() - width },
    };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 300, 60, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // drawTrackedTextInBox takes no colour argument and draws in the current one. Without this
        // line the text would be black on black and the ink empty.
        g.setColour (juce::Colours::white);
        EXPECT_NEAR (vyr::drawTrackedTextInBox (g, "HEH", box, font, 4.0f, c.justification), width, 0.01f);

        const auto ink = kittest::inkBounds (image, juce::Colours::black);
        ASSERT_FALSE (ink.isEmpty());
        // The expected edges are those of the advance widths, so 3 pixels are allowed for side
        // bearings and smoothing.
        EXPECT_NEAR ((float) ink.getX(), c.expectedLeft, 3.0f) << c.justification.getFlags();
        EXPECT_NEAR ((float) ink.getRight(), c.expectedLeft + width, 3.0f) << c.justification.getFlags();
        // Capitals sit in the middle of the box.
        EXPECT_NEAR ((float) ink.getCentreY(), box.getCentreY(), 0.15f * font.getHeight());
    }
}

// The embedded fonts have no ✦, ✓ or ▾: drawn with them alone these would come out as the
// font's missing-glyph box, which looks broken in the SEND button and the toasts.
TEST (TrackedTextSymbols, SymbolsTheFontsLackAreDrawnAsTheirOwnShapes)
{
    const auto font = vyr::makeFont (24.0f, vyr::FontWeight::bold);
    // U+E000 lies in Unicode's private use area and stands in for any character the font lacks, so
    // its outline is the box the symbols must differ from.
    const juce::String missingGlyph = juce::String::charToString ((juce::juce_wchar) 0xe000);
    const auto boxPath = vyr::trackedTextPath (font, missingGlyph, 0.0f, 0.0f, 0.0f);

    for (juce::juce_wchar symbol : { (juce::juce_wchar) 0x2726, (juce::juce_wchar) 0x2713, (juce::juce_wchar) 0x25be })
    {
        const auto text = juce::String::charToString (symbol);
        const auto path = vyr::trackedTextPath (font, text, 0.0f, 0.0f, 0.0f);
        SCOPED_TRACE ((int) symbol);
        EXPECT_FALSE (path.isEmpty());
        // Both paths start at the same origin with no tracking, so a symbol drawn as the
        // missing-glyph box would give an identical string.
        EXPECT_NE (path.toString(), boxPath.toString());
        EXPECT_GT (vyr::trackedTextWidth (font, text, 0.0f), 0.0f);
    }
}

TEST (TrackedTextSymbols, TextAroundASymbolKeepsItsPlaceAndTracking)
{
    const auto font = vyr::makeFont (20.0f, vyr::FontWeight::bold);
    const float tracking = 3.0f;
    const auto plain = vyr::trackedTextWidth (font, "SEND  ", tracking);
    const auto withSymbol = vyr::trackedTextWidth (font, juce::String::fromUTF8 ("SEND  \xe2\x9c\xa6"), tracking);
    // The symbol adds one more gap of 3 and its own width, which must be above zero and below the
    // font height of 20.
    EXPECT_GT (withSymbol, plain + tracking);
    EXPECT_LT (withSymbol, plain + tracking + font.getHeight());

    const auto check = vyr::trackedTextPath (font, juce::String::fromUTF8 ("\xe2\x9c\x93  OK"), 0.0f, 0.0f, tracking);
    const auto ok = vyr::trackedTextPath (font, "OK", 0.0f, 0.0f, 0.0f);
    // Five code points have four gaps, 12 pixels in all. The bound asks for the width of "OK" and
    // two gaps, so it fails if the text after the check mark slides back to the start.
    EXPECT_GT (check.getBounds().getRight(), ok.getBounds().getWidth() + 2.0f * tracking);
}
