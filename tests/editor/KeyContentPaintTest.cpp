#include "ImageCompare.h"
#include "KeyContentFixture.h"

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
