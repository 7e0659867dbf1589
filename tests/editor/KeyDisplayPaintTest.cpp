#include "ImageCompare.h"
#include "kit/KitGraphics.h"

#include <gtest/gtest.h>

#include "editor/KeyDisplay.h"

namespace
{
using testimage::changedPixels;
using testimage::difference;
} // namespace

TEST (KeyDisplayBackground, SameSkyEveryBuildInTheThemesColours)
{
    const auto dark = keydisplay::makeBackground (1100, 700, false);
    const auto again = keydisplay::makeBackground (1100, 700, false);
    const auto light = keydisplay::makeBackground (1100, 700, true);

    ASSERT_EQ (dark.getWidth(), 1100);
    ASSERT_EQ (dark.getHeight(), 700);
    EXPECT_FALSE (dark.hasAlphaChannel());
    EXPECT_EQ (changedPixels (dark, again, dark.getBounds()), 0);

    // Far from every glow the fill shows through: nearly black, or nearly white with violet.
    const auto darkCorner = dark.getPixelAt (1099, 0);
    const auto lightCorner = light.getPixelAt (1099, 0);
    EXPECT_LT (darkCorner.getBrightness(), 0.2f);
    EXPECT_GT (lightCorner.getBrightness(), 0.85f);

    // The boldest star of the seeded sky sits at the same place in both themes and stands
    // out from the smooth glows around it.
    juce::Random random (7);
    float boldest = 0.0f;
    int starX = 0, starY = 0;
    for (int i = 0; i < 160; ++i)
    {
        const float x = random.nextFloat(), y = random.nextFloat();
        const float r = random.nextFloat() * 1.2f + 0.2f, alpha = random.nextFloat() * 0.55f + 0.08f;
        if (r * alpha > boldest && x > 0.01f && x < 0.99f)
        {
            boldest = r * alpha;
            starX = (int) (x * 1100.0f);
            starY = (int) (y * 700.0f);
        }
    }

    for (const auto* sky : { &dark, &light })
    {
        const auto star = sky->getPixelAt (starX, starY);
        const auto nearby = sky->getPixelAt (starX - 6, starY).interpolatedWith (sky->getPixelAt (starX + 6, starY), 0.5f);
        EXPECT_GT (difference (star, nearby), 30) << starX << "," << starY;
    }
}

TEST (KeyDisplayBackground, LightLogoKeepsHueDarkensAndSaturates)
{
    juce::Image logo (juce::Image::ARGB, 2, 1, true);
    logo.setPixelAt (0, 0, juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 255));
    logo.setPixelAt (1, 0, juce::Colour ((juce::uint8) 180, 180, 180, (juce::uint8) 255));

    const auto tinted = keydisplay::tintLogo (logo);
    ASSERT_EQ (tinted.getWidth(), 2);

    // Saturation 0.75 x 1.4 caps at 1, brightness 200 / 255 x 0.55 = 110 / 255, same hue.
    const auto warm = tinted.getPixelAt (0, 0);
    EXPECT_NEAR (warm.getRed(), 110, 2);
    EXPECT_NEAR (warm.getGreen(), 37, 2);
    EXPECT_NEAR (warm.getBlue(), 0, 2);
    EXPECT_EQ (warm.getAlpha(), 255);

    // A grey stays grey, only darker.
    const auto grey = tinted.getPixelAt (1, 0);
    EXPECT_NEAR (grey.getRed(), 99, 2);
    EXPECT_EQ (grey.getRed(), grey.getBlue());

    // The original is left as it was.
    EXPECT_EQ (logo.getPixelAt (0, 0).getRed(), 200);
}
