/*
 * Draws into off-screen images and inspects single pixels, gradient stops and repaint counts, so
 * no window is needed. The pill is rendered once per theme by switching the shared lightTheme flag
 * before drawing. The fixture puts a temporary home and a theme guard around each test.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/Drawing.h"
#include "kit/Theme.h"

namespace
{
class DrawingTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
    kittest::ThemeGuard guard;
};

juce::Image pillImage (bool light)
{
    vyr::lightTheme.store (light);
    juce::Image image (juce::Image::ARGB, 120, 40, true);
    juce::Graphics g (image);
    // Over opaque black, white shows its own alpha as the pixel's brightness, so the fill's
    // opacity can be read from the red channel.
    g.fillAll (juce::Colours::black);
    vyr::drawGlassPill (g, { 10.0f, 10.0f, 100.0f, 20.0f });
    return image;
}
} // namespace

TEST_F (DrawingTest, GlassPillIsATranslucentRoundedFillOfTheTheme)
{
    const auto dark = pillImage (false);
    const auto light = pillImage (true);

    // White at 0x0f and 0x99 over black.
    EXPECT_NEAR (dark.getPixelAt (60, 20).getRed(), 0x0f, 1);
    EXPECT_NEAR (light.getPixelAt (60, 20).getRed(), 0x99, 1);

    // The corner radius is half the height: the corners of the rectangle stay untouched,
    // and nothing is drawn outside it.
    for (const auto& image : { dark, light })
    {
        // The pill covers x 10 to 110 and y 10 to 30 with radius 10, so its first corner arc is
        // centred on (20, 20). The middle of pixel (11, 11) lies about 12 away from there, outside
        // the curve.
        EXPECT_EQ (image.getPixelAt (11, 11), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (108, 28), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (60, 8), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (5, 20), juce::Colours::black);
    }

    // The outline is brighter than the fill in the dark theme.
    EXPECT_GT (dark.getPixelAt (60, 10).getRed(), dark.getPixelAt (60, 20).getRed());
}

TEST_F (DrawingTest, BrandGradientRunsCyanVioletPinkGold)
{
    const auto gradient = vyr::brandGradient (10.0f, 20.0f, 110.0f, 20.0f);

    EXPECT_FALSE (gradient.isRadial);
    EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (110.0f, 20.0f));
    ASSERT_EQ (gradient.getNumColours(), 4);

    // Positions run from 0 at point1 to 1 at point2; on this 100-pixel line the violet stop falls
    // 42 pixels along.
    const std::pair<double, juce::uint32> stops[] = {
        { 0.0, 0xff3ff0ff }, { 0.42, 0xff8b5cff }, { 0.72, 0xffff4fd8 }, { 1.0, 0xffffd166 }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (gradient.getColourPosition (i), stops[i].first, 1.0e-9);
        EXPECT_EQ (gradient.getColour (i), juce::Colour (stops[i].second));
    }
}

TEST_F (DrawingTest, RepaintTreeReachesEveryComponentBelow)
{
    juce::Component root, child, grandChild, sibling;
    root.setBounds (0, 0, 100, 100);
    child.setBounds (0, 0, 50, 50);
    grandChild.setBounds (0, 0, 10, 10);
    sibling.setBounds (50, 50, 50, 50);
    root.addAndMakeVisible (child);
    root.addAndMakeVisible (sibling);
    child.addAndMakeVisible (grandChild);

    auto& rootCount = kittest::countRepaints (root);
    auto& childCount = kittest::countRepaints (child);
    auto& grandChildCount = kittest::countRepaints (grandChild);
    auto& siblingCount = kittest::countRepaints (sibling);

    // Building the tree may already have caused repaints, so the counters go back to zero just
    // before the call under test.
    for (auto* counter : { &rootCount, &childCount, &grandChildCount, &siblingCount })
        counter->count = 0;

    vyr::repaintTree (root);

    // The count must be exactly one: zero would mean a component was missed, and two that it was
    // reached twice.
    EXPECT_EQ (rootCount.count, 1);
    EXPECT_EQ (childCount.count, 1);
    EXPECT_EQ (grandChildCount.count, 1);
    EXPECT_EQ (siblingCount.count, 1);
}
