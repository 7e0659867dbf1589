#include "editor/LogoImage.h"

#include <gtest/gtest.h>

namespace
{
// Black and white pixels in a one-pixel checkerboard: any shrinking that picks pixels
// instead of averaging them keeps hard black and white.
juce::Image checkerboard (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, (x + y) % 2 == 0 ? juce::Colours::white : juce::Colours::black);
    return image;
}

int greyRange (const juce::Image& image)
{
    int lowest = 255, highest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int value = image.getPixelAt (x, y).getGreen();
            lowest = std::min (lowest, value);
            highest = std::max (highest, value);
        }
    return highest - lowest;
}
} // namespace

TEST (LogoImage, ShrinkingAveragesInsteadOfPickingPixels)
{
    // 9 times smaller, as the logo is in a small window; and a size that is no power of two.
    for (const auto& size : { juce::Point<int> { 43, 12 }, juce::Point<int> { 100, 30 } })
    {
        const auto small = LogoImage::resample (checkerboard (389, 110), size.x, size.y);
        ASSERT_EQ (small.getWidth(), size.x);
        ASSERT_EQ (small.getHeight(), size.y);
        EXPECT_LT (greyRange (small), 40) << size.toString();
        EXPECT_NEAR (small.getPixelAt (size.x / 2, size.y / 2).getGreen(), 128, 24) << size.toString();
    }

    EXPECT_TRUE (LogoImage::resample (checkerboard (8, 8), 0, 4).isNull());
    EXPECT_TRUE (LogoImage::resample ({}, 4, 4).isNull());
}

TEST (LogoImage, DrawsAtTheScaleOfTheContext)
{
    LogoImage logo;
    const auto source = checkerboard (389, 110);

    // A window 660 wide: the content is drawn at 0.6.
    juce::Image target (juce::Image::ARGB, 660, 420, true);
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (0.6f));
        logo.draw (g, source, { 30.0f, 30.0f, 70.7f, 20.0f });
    }

    // 70.7 x 20 units are 42 x 12 pixels: all mid grey, none left black or white.
    const auto drawn = target.getClippedImage ({ 19, 19, 41, 10 });
    EXPECT_LT (greyRange (drawn), 60);
    EXPECT_EQ (target.getPixelAt (10, 10).getAlpha(), 0);
}
