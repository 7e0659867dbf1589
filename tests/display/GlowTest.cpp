/*
 * Checks the round glow mask, the tinted images made from it and the way drawGlow puts them on a
 * canvas. All tests reach the same shared GlowCache, so the fixture empties its colour map before
 * each one; the tests that count entries depend on this. Each test also gets a fresh transparent
 * canvas, where any alpha above zero must come from a glow.
 */
#include "display/Glow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Holds the shared cache for the test, starting from an empty colour map.
class GlowTest : public testing::Test
{
protected:
    // Members are initialised before the constructor's body runs, so cache can be used here
    // although it is declared further down.
    GlowTest() { cache->tinted.clear(); }

    juce::SharedResourcePointer<GlowCache> cache;
    juce::Image canvas { juce::Image::ARGB, 100, 100, true };
};

// Maps the pixel's centre to -1 to 1 on both axes and cuts the result to a whole number. For row
// and column 64, u and v are 0.0078, d is 0.011 and 0.989 to the power 2.2 times 255 gives 248.
// The corner has d of about 1.4, hence 0.
int expectedMaskValue (int row, int column)
{
    const float u = ((float) row + 0.5f) / 128.0f * 2.0f - 1.0f;
    const float v = ((float) column + 0.5f) / 128.0f * 2.0f - 1.0f;
    const float d = std::sqrt (u * u + v * v);
    return d >= 1.0f ? 0 : (int) (std::pow (1.0f - d, 2.2f) * 255.0f);
}
} // namespace

TEST_F (GlowTest, MaskIsARoundFalloffThatVanishesAtTheRim)
{
    ASSERT_EQ (cache->mask.getFormat(), juce::Image::SingleChannel);
    ASSERT_EQ (cache->mask.getWidth(), 128);
    ASSERT_EQ (cache->mask.getHeight(), 128);

    const juce::Image::BitmapData pixels (cache->mask, juce::Image::BitmapData::readOnly);
    // The pairs are row first, while getPixelPointer takes the column first.
    const std::pair<int, int> samples[] { { 64, 64 }, { 63, 63 }, { 0, 0 }, { 0, 64 }, { 20, 100 }, { 127, 5 }, { 64, 10 } };

    for (auto [row, column] : samples)
        EXPECT_EQ ((int) *pixels.getPixelPointer (column, row), expectedMaskValue (row, column)) << row << ", " << column;

    // These limits do not use expectedMaskValue, so a mistake shared by the formula and the mask
    // would still show.
    EXPECT_GT ((int) *pixels.getPixelPointer (64, 64), 240);
    EXPECT_EQ ((int) *pixels.getPixelPointer (0, 0), 0);
}

TEST_F (GlowTest, DrawsTheColourStrongestAtTheCentreAndNothingBeyondTheRadius)
{
    {
        // The graphics context ends with this block, so drawing is complete before the pixels are
        // read.
        juce::Graphics g (canvas);
        drawGlow (g, 50.0f, 50.0f, 20.0f, juce::Colour (0xffff4fd8u), 0.5f);
    }

    const auto centre = canvas.getPixelAt (50, 50);
    // The centre of pixel (50, 50) lies 0.71 from the glow's centre, so the falloff there is (1 -
    // 0.71 / 20) to the power 2.2, about 0.92.
    EXPECT_NEAR (centre.getFloatAlpha(), 0.5f * 0.92f, 0.08f);
    EXPECT_EQ (centre.getRed(), 0xff);
    EXPECT_NEAR ((int) centre.getBlue(), 0xd8, 3);

    EXPECT_LT (canvas.getPixelAt (50, 62).getAlpha(), centre.getAlpha());
    EXPECT_EQ (canvas.getPixelAt (50, 72).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (72, 50).getAlpha(), 0);
    // About 19 pixels from the centre, inside the glow's square; the falloff there is too weak for
    // one step of alpha.
    EXPECT_EQ (canvas.getPixelAt (36, 36).getAlpha(), 0);
}

TEST_F (GlowTest, StrengthIsTheColourAlphaTimesOpacity)
{
    {
        juce::Graphics g (canvas);
        // Alpha 0x80 is 128 / 255, about 0.502, so both glows should have nearly the same
        // strength. They span x from 5 to 45 and from 55 to 95 and do not overlap.
        drawGlow (g, 25.0f, 50.0f, 20.0f, juce::Colour (0x80ffffffu), 1.0f);
        drawGlow (g, 75.0f, 50.0f, 20.0f, juce::Colours::white, 0.5f);
    }

    EXPECT_NEAR ((int) canvas.getPixelAt (25, 50).getAlpha(), (int) canvas.getPixelAt (75, 50).getAlpha(), 3);
    EXPECT_EQ (cache->tinted.size(), 1u) << "alpha is not part of the tint";
}

TEST_F (GlowTest, TooSmallOrInvisibleGlowsDrawNothingAndTintNothing)
{
    struct Case
    {
        float radius;
        juce::Colour colour;
        float opacity;
    };

    // A radius of 0.5 and an opacity of 0.002 are positive but still too small to draw. NaN fails
    // every ordered comparison, so a plain "less than" check would let it through.
    const Case cases[] {
        { 0.5f, juce::Colours::red, 1.0f },
        { 0.0f, juce::Colours::red, 1.0f },
        { -3.0f, juce::Colours::red, 1.0f },
        { 20.0f, juce::Colour (0x00ff0000u), 1.0f },
        { 20.0f, juce::Colours::red, 0.0f },
        { 20.0f, juce::Colours::red, 0.002f },
        { std::nanf (""), juce::Colours::red, 1.0f },
    };

    for (const auto& c : cases)
    {
        {
            juce::Graphics g (canvas);
            drawGlow (g, 50.0f, 50.0f, c.radius, c.colour, c.opacity);
        }

        // Neither the map nor the canvas is reset between rows, so a row that draws also makes the
        // later ones fail.
        EXPECT_TRUE (cache->tinted.empty()) << c.radius << " " << c.opacity;
        EXPECT_EQ (canvas.getPixelAt (50, 50).getAlpha(), 0);
    }
}

TEST_F (GlowTest, AThirtyFourthColourEmptiesTheMapFirst)
{
    juce::Graphics g (canvas);

    // The 33 colours are all different, and the largest product, 32 * 0x010203 = 0x204060, stays
    // clear of the alpha bits.
    for (juce::uint32 i = 0; i < 33; ++i)
        drawGlow (g, 50.0f, 50.0f, 10.0f, juce::Colour (0xff000000u | (i * 0x010203u)), 1.0f);

    ASSERT_EQ (cache->tinted.size(), 33u);

    drawGlow (g, 50.0f, 50.0f, 10.0f, juce::Colour (0xff000000u), 1.0f);
    EXPECT_EQ (cache->tinted.size(), 33u) << "a colour already held is reused";

    const juce::Colour newcomer (0x40abcdefu);
    drawGlow (g, 50.0f, 50.0f, 10.0f, newcomer, 1.0f);

    ASSERT_EQ (cache->tinted.size(), 1u);
    // The map was emptied before the new colour went in, so it is the sole entry, stored with its
    // alpha of 0x40 replaced by 0xff.
    EXPECT_EQ (cache->tinted.begin()->first, 0xffabcdefu);
}

TEST_F (GlowTest, TintedImageIsTheOpaqueColourWithTheMaskAsAlpha)
{
    const auto& image = cache->tintedImage (juce::Colour (0x7f3ff0ffu));
    const juce::Image::BitmapData mask (cache->mask, juce::Image::BitmapData::readOnly);

    ASSERT_EQ (image.getFormat(), juce::Image::ARGB);
    for (auto [x, y] : { std::pair { 64, 64 }, std::pair { 40, 90 }, std::pair { 0, 0 } })
    {
        const auto pixel = image.getPixelAt (x, y);
        EXPECT_NEAR ((int) pixel.getAlpha(), (int) *mask.getPixelPointer (x, y), 1);

        // JUCE stores ARGB pixels premultiplied by alpha in 8 bits, so a faint pixel gives its
        // colour back too coarsely to compare. Of the three points, only the centre, at about 248,
        // gets this far.
        if (pixel.getAlpha() > 200)
        {
            EXPECT_NEAR ((int) pixel.getRed(), 0x3f, 2);
            EXPECT_NEAR ((int) pixel.getGreen(), 0xf0, 2);
        }
    }
}
