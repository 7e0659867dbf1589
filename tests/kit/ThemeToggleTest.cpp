/*
 * Drives the theme toggle with synthetic mouse events and renders it to images. A click flips
 * lightTheme, writes the theme's word to the theme file and then calls onChange if it is set;
 * painting reads the flag afresh. The tests therefore compare three things that must agree: the
 * flag, the file and the half of the toggle where the thumb is drawn.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/ThemeFile.h"
#include "kit/ThemeToggle.h"

namespace
{
class ThemeToggleTest : public ::testing::Test
{
protected:
    // The members are built in their declared order before this body runs, so the guard already
    // exists when the accents are overwritten.
    ThemeToggleTest()
    {
        toggle.setSize (64, 30);
        // Pure red accents make the thumb easy to find.
        vyr::accentColours() = { juce::Colour (0xffff0000), juce::Colour (0xffff0000) };
    }

    // The click lands in the left half whatever the theme is, so the toggle has to flip the flag
    // and not pick the half that was hit.
    void click() { toggle.mouseUp (kittest::mouseAt (toggle, { 10.0f, 10.0f })); }

    // The limits accept slightly blended reds but reject the white symbol and strongly mixed edge
    // pixels.
    static bool isThumb (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }

    // The column toX is excluded, so the ranges 0 to 32 and 32 to 64 split the 64-pixel toggle
    // without overlap.
    static int thumbPixels (const juce::Image& image, int fromX, int toX)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                count += isThumb (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    ScopedTempHome home;
    kittest::ThemeGuard guard;
    vyr::vyr_default::ThemeToggle toggle;
};
} // namespace

TEST_F (ThemeToggleTest, TwoClicksReturnToTheFirstThemeAndLeaveTheWordInTheFile)
{
    for (bool startLight : { false, true })
    {
        vyr::lightTheme.store (startLight);
        int changes = 0;
        // The handler refers to this pass's counter, so it must be replaced before any click in a
        // later pass, as happens here.
        toggle.onChange = [&]
        {
            ++changes;
            // The handler already sees the new theme and its file.
            EXPECT_EQ (vyr::themeFile().loadFileAsString(), vyr::lightTheme.load() ? "light" : "dark");
        };

        click();
        EXPECT_EQ (vyr::lightTheme.load(), ! startLight);
        EXPECT_EQ (vyr::themeFile().loadFileAsString(), startLight ? "dark" : "light");

        click();
        EXPECT_EQ (vyr::lightTheme.load(), startLight);
        EXPECT_EQ (vyr::themeFile().loadFileAsString(), startLight ? "light" : "dark");
        EXPECT_EQ (changes, 2);
    }
}

TEST_F (ThemeToggleTest, AClickWithoutAHandlerStillFlipsAndSaves)
{
    vyr::lightTheme.store (false);
    click();
    EXPECT_TRUE (vyr::lightTheme.load());
    EXPECT_EQ (vyr::themeFile().loadFileAsString(), "light");

    // What the toggle saved is what the next window reads.
    vyr::lightTheme.store (false);
    // The flag was put back to dark by hand, so the file is the one source that can make it light
    // again.
    vyr::readThemeFile();
    EXPECT_TRUE (vyr::lightTheme.load());
}

TEST_F (ThemeToggleTest, ThumbSitsInTheHalfOfTheCurrentTheme)
{
    vyr::lightTheme.store (false);
    const auto dark = kittest::render (toggle);
    // A half has 32 * 30 = 960 pixels; the thumb need not fill it, as it is inset and carries a
    // symbol in another colour.
    EXPECT_GT (thumbPixels (dark, 0, 32), 200);
    EXPECT_EQ (thumbPixels (dark, 32, 64), 0);

    // The next paint follows the flag without any other call.
    vyr::lightTheme.store (true);
    const auto light = kittest::render (toggle);
    EXPECT_EQ (thumbPixels (light, 0, 32), 0);
    EXPECT_GT (thumbPixels (light, 32, 64), 200);

    // The active symbol is white on the thumb: the moon's centre left of it in the dark theme.
    EXPECT_GT (dark.getPixelAt (15, 17).getBrightness(), 0.9f);
}

TEST_F (ThemeToggleTest, ANarrowToggleDrawsNoThumbAndDoesNotCrash)
{
    for (int width : { 12, 6, 1, 0 })
    {
        for (bool light : { false, true })
        {
            vyr::lightTheme.store (light);
            toggle.setSize (width, 30);
            const auto image = kittest::render (toggle);
            // The range comes from the rendered image, so the count covers whatever width the
            // render produced, even for a toggle of width 0.
            EXPECT_EQ (thumbPixels (image, 0, image.getWidth()), 0) << width;
        }
    }
}

TEST_F (ThemeToggleTest, PointsWithAHandAndTakesNoFocus)
{
    EXPECT_EQ (toggle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (toggle.getWantsKeyboardFocus());
    EXPECT_FALSE (toggle.getMouseClickGrabsKeyboardFocus());
}
