#include "ImageCompare.h"
#include "KeyContentFixture.h"
#include "kit/KitGraphics.h"

namespace
{
juce::Image paintContent (KeyContent& content)
{
    return content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
}

using testimage::changedPixels;
using testimage::difference;
} // namespace

TEST_F (KeyContentTest, ToastPillEndsAtTheSendButtonsRightEdge)
{
    shown = withKey (7, true);
    ticks (1);
    const auto without = paintContent (content);

    content.showToast (utf8 ("\xe2\x9c\x93  ENVIADO A VYR-TUNE: G MAJOR"));
    const auto with = paintContent (content);

    const juce::Rectangle<int> row (0, 604, 1100, 30);
    EXPECT_GT (changedPixels (without, with, row.withTrimmedLeft (700).withRight (1071)), 1000);
    EXPECT_EQ (changedPixels (without, with, row.withLeft (1072)), 0);
    EXPECT_EQ (changedPixels (without, with, { 0, 0, 1100, 602 }), 0);

    // Faded out over its last 0.3 s, gone at the end.
    ticks (50);
    const auto fading = paintContent (content);
    EXPECT_LT (changedPixels (without, fading, row), changedPixels (without, with, row));
    ticks (4);
    EXPECT_EQ (changedPixels (without, paintContent (content), row), 0);
}

TEST_F (KeyContentTest, ShownKeyFillsTheGlyphTheGhostOnlyOutlinesIt)
{
    shown = withKey (7, false);
    ticks (1);
    const auto ghost = paintContent (content);

    shown.confirmed = true;
    ticks (1);
    const auto filled = paintContent (content);

    // Count bright pixels inside the letter's box: the gradient letter covers far more.
    auto bright = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 110; y < 228; ++y)
            for (int x = 50; x < 150; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++count;
        return count;
    };

    EXPECT_GT (bright (filled), 4 * bright (ghost));
}

// Nothing of the orbit strip (its glowing waves, section markers and stars reach into the
// toast's place) may be drawn over the pill the user is meant to read.
TEST_F (KeyContentTest, ToastIsDrawnOverTheSongOrbit)
{
    shown = withKey (18, true);
    shown.activeSeconds = 300.0f;
    shown.orbitCount = 14;
    for (int i = 0; i < shown.orbitCount; ++i)
        shown.orbit[i] = { (float) i * 21.0f, i % 2 == 0 ? 18 : (i * 5) % 24 };
    ticks (30);
    const auto without = paintContent (content);

    const juce::String text ("REINICIADO: VOLVIENDO A ESCUCHAR");
    content.showToast (text);
    const auto with = paintContent (content);

    // Inside the pill, clear of its rounded ends, its outline and its text.
    const int left = 1070 - juce::roundToInt (vyr::trackedTextWidth (vyr::makeFont (9.5f, vyr::bold), text, 2.0f) + 36.0f) + 16;
    const juce::Colour fill (0xff120c22); // the dark theme's toast fill, at 92 %
    const juce::Rectangle<int> bands[] { { left, 607, 1054 - left, 6 }, { left, 626, 1054 - left, 5 } };
    int orbitUnder = 0;

    for (const auto& band : bands)
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
            {
                orbitUnder += difference (without.getPixelAt (x, y), fill) > 60 ? 1 : 0;
                // 8 % of whatever lies under it can show through, no more.
                ASSERT_LE (difference (with.getPixelAt (x, y), fill), 3 * 22) << "at " << x << ", " << y;
            }

    // The case is only a test if the orbit really draws there.
    EXPECT_GT (orbitUnder, 100);
}
