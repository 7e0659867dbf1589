/*
 * Checks the kit's look and feel by painting into off-screen images and reading pixels back, and
 * its fonts by comparing heights and typeface pointers. The fixture switches to the light theme,
 * gives a look and feel the theme's colours and hands out buttons bound to it. Some tests render a
 * whole button; others call a draw method directly, so that they choose hover, press or knob
 * position themselves. The theme flag and the accent pair are shared by the whole process, so a
 * test may change them and the fixture's guard puts them back.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/LookAndFeel.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

namespace
{
class LookAndFeelTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the guard has saved the earlier theme flag by
    // the time it is overwritten here.
    LookAndFeelTest()
    {
        vyr::lightTheme.store (true);
        vyr::applyThemeColours (lf);
    }

    ~LookAndFeelTest() override
    {
        // JUCE expects that no component still refers to a look and feel when that is destroyed,
        // so the buttons let go of it first.
        for (auto* b : buttons)
            b->setLookAndFeel (nullptr);
    }

    // The array owns the button, so the reference stays good until the fixture ends. At the
    // default size of 120 by 40 the centre is (60, 20), the point the face checks sample.
    juce::TextButton& makeButton (const juce::String& text, int width = 120, int height = 40)
    {
        auto* b = buttons.add (new juce::TextButton (text));
        b->setLookAndFeel (&lf);
        b->setBounds (0, 0, width, height);
        return *b;
    }

    // Where the button's text differs most from its face: the text colour, or near it.
    static juce::Colour strongestInk (const juce::Image& withText, const juce::Image& blank)
    {
        juce::Colour ink;
        // Starting below zero makes the first pixel count even at distance 0, so two equal images
        // give the colour at (0, 0) instead of an unset one.
        int best = -1;

        for (int y = 0; y < withText.getHeight(); ++y)
            for (int x = 0; x < withText.getWidth(); ++x)
            {
                const auto d = kittest::colourDistance (withText.getPixelAt (x, y), blank.getPixelAt (x, y));

                if (d > best)
                {
                    best = d;
                    ink = withText.getPixelAt (x, y);
                }
            }

        return ink;
    }

    // Members are destroyed in reverse order: the buttons go before the look and feel they use,
    // and the theme is restored after both.
    ScopedTempHome home;
    kittest::ThemeGuard guard;
    vyr::vyr_default::LookAndFeel lf;
    juce::OwnedArray<juce::TextButton> buttons;
};

enum class Face
{
    plain,
    dark,
    primary
};

struct ButtonCase
{
    // Printed when a check fails, to tell which row of the table it was.
    const char* name;
    juce::var primary; // void: no such property
    juce::var dark; // void: no such property
    bool toggled;
    Face face;
};

// The rows pin down the precedence. A primary property counts by its value, so false leaves the
// face plain and the number 1 acts like true; a dark property counts by being there, so even false
// gives the dark face. The toggle state gives the primary face without the property's help, and
// primary wins over dark.
const ButtonCase buttonCases[] = {
    { "nothing set", {}, {}, false, Face::plain },
    { "primary false", false, {}, false, Face::plain },
    { "primary true", true, {}, false, Face::primary },
    { "primary as number", 1, {}, false, Face::primary },
    { "toggled on", {}, {}, true, Face::primary },
    { "primary false but toggled", false, {}, true, Face::primary },
    { "dark", {}, true, false, Face::dark },
    { "dark with value false", {}, false, false, Face::dark },
    { "primary beats dark", true, true, false, Face::primary },
};

juce::Colour expectedFace (Face face)
{
    const auto& accents = vyr::accentColours();

    switch (face)
    {
        case Face::primary:
            // The primary face is a gradient between the two accents, so the centre of the button
            // shows their midpoint.
            return accents[0].interpolatedWith (accents[1], 0.5f);
        case Face::dark:
            return juce::Colour (0xff0b1018);
        case Face::plain:
            break;
    }

    return vyr::palette().control;
}

juce::Colour expectedText (Face face)
{
    // The theme's text colour is expected on the plain face alone; the dark and the primary face
    // carry white text in both themes.
    return face == Face::plain ? vyr::palette().text : juce::Colours::white;
}
} // namespace

TEST_F (LookAndFeelTest, ButtonFaceAndTextFollowPrimaryThenDarkThenToggleState)
{
    for (const auto& c : buttonCases)
    {
        // The two buttons differ in nothing but their text, so a difference between their images
        // comes from the glyphs. The blank one also leaves the centre of the face free to sample.
        auto& withText = makeButton ("HHHH");
        auto& blank = makeButton ("");

        for (auto* b : { &withText, &blank })
        {
            // A void value means the property is not set at all, which is not the same as setting
            // it to false: the row with dark set to false depends on that.
            if (! c.primary.isVoid())
                b->getProperties().set ("primary", c.primary);

            if (! c.dark.isVoid())
                b->getProperties().set ("dark", c.dark);

            b->setToggleState (c.toggled, juce::dontSendNotification);
        }

        const auto textImage = kittest::render (withText, vyr::palette().background);
        const auto blankImage = kittest::render (blank, vyr::palette().background);

        EXPECT_LE (kittest::colourDistance (blankImage.getPixelAt (60, 20), expectedFace (c.face)), 3) << c.name;
        // Antialiased glyph edges mix the text colour with the face, hence a much wider tolerance
        // than the 3 allowed for the face itself.
        EXPECT_LE (kittest::colourDistance (strongestInk (textImage, blankImage), expectedText (c.face)), 40)
            << c.name;
    }
}

TEST_F (LookAndFeelTest, PrimaryFaceDarkensWhilePressedAndGlowsMoreWhenHovered)
{
    auto& button = makeButton ("");
    button.getProperties().set ("primary", true);
    const auto& accents = vyr::accentColours();

    auto paintFace = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 140, 60, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The shifted origin leaves a margin of 10 pixels around the 120 by 40 button, where the
        // glow can be seen. The button's centre is now at (70, 30) and its top edge at row 10, so
        // row 9 is the first one outside.
        g.setOrigin (10, 10);
        // The expected colours come from the accents, so the red passed as the background colour
        // must not show.
        lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image;
    };

    const auto pressed = paintFace (false, true);
    // Each accent is darkened before the two are mixed, and the centre shows the midpoint of the
    // darkened pair.
    EXPECT_LE (kittest::colourDistance (pressed.getPixelAt (70, 30),
                                        accents[0].darker (0.2f).interpolatedWith (accents[1].darker (0.2f), 0.5f)),
               3);

    // The glow reaches beyond the face, outside the button's own top edge.
    const auto calm = paintFace (false, false);
    const auto hovered = paintFace (true, false);
    const auto black = juce::Colours::black;
    // Over black, the glow's strength can be read straight from the pixel: an accent channel of
    // 200 gives about 60 at alpha 0.3 and about 90 at 0.45 when hovered.
    EXPECT_LE (kittest::colourDistance (calm.getPixelAt (70, 9), kittest::over (black, accents[0].withAlpha (0.3f))), 3);
    EXPECT_LE (kittest::colourDistance (hovered.getPixelAt (70, 9), kittest::over (black, accents[0].withAlpha (0.45f))),
               3);
    // Four pixels above the edge the glow must have ended, so this pixel is compared exactly.
    EXPECT_EQ (calm.getPixelAt (70, 6), black);
}

// The face may shift just slightly, while the outline, sampled at row 1, must come more than 40
// closer to the accent than it is without hover.
TEST_F (LookAndFeelTest, PlainFaceMovesTowardsTheAccentWhenHovered)
{
    auto& button = makeButton ("");
    const auto accent = vyr::accentColours()[0];

    auto paintFace = [&] (bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        juce::Graphics g (image);
        g.fillAll (vyr::palette().background);
        lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, false);
        return image;
    };

    const auto hovered = paintFace (true);
    const auto calm = paintFace (false);
    // Hovering moves the face 8 percent of the way to the accent: a control channel of 200 and an
    // accent channel of 100 give 192.
    EXPECT_LE (kittest::colourDistance (hovered.getPixelAt (60, 20), vyr::palette().control.interpolatedWith (accent, 0.08f)),
               2);
    EXPECT_LE (kittest::colourDistance (calm.getPixelAt (60, 20), vyr::palette().control), 2);

    // The outline turns from the border colour to the accent.
    EXPECT_LT (kittest::colourDistance (hovered.getPixelAt (60, 1), accent) + 40,
               kittest::colourDistance (calm.getPixelAt (60, 1), accent));
}

TEST_F (LookAndFeelTest, ButtonsTwoUnitsWideShowOnlyThePrimaryGlow)
{
    const auto background = vyr::palette().background;
    auto& plain = makeButton ("", 2, 30);
    auto& primary = makeButton ("", 2, 30);
    primary.getProperties().set ("primary", true);

    // With a threshold of 0, a single pixel that is off by one step counts as ink, so an empty
    // result means that nothing visible was painted.
    EXPECT_TRUE (kittest::inkBounds (kittest::render (plain, background), background, 0).isEmpty());
    EXPECT_FALSE (kittest::inkBounds (kittest::render (primary, background), background, 0).isEmpty());
}

TEST_F (LookAndFeelTest, TextButtonFontIsBoldAndClampedFromTenToThirteen)
{
    auto& button = makeButton ("");
    auto* gfx = vyr::SharedGfx::getInstance();
    // The expected sizes are 0.32 times the height passed in, held between 10 and 13: 35 gives
    // 11.2 and 40 gives 12.8, while 20 would give 6.4 and is raised to 10. The button itself stays
    // 40 high throughout, so the argument decides.
    const std::pair<int, float> cases[] = { { 0, 10.0f }, { 20, 10.0f }, { 35, 11.2f }, { 40, 12.8f }, { 200, 13.0f } };

    for (const auto& [buttonHeight, fontHeight] : cases)
    {
        const auto font = lf.getTextButtonFont (button, buttonHeight);
        EXPECT_NEAR (font.getHeight(), fontHeight, 1.0e-4f) << buttonHeight;
        EXPECT_EQ (font.getTypefacePtr().get(), gfx->bold.get());
    }
}

TEST_F (LookAndFeelTest, LabelFontIsMediumAndClampedFromTenToFourteen)
{
    auto* gfx = vyr::SharedGfx::getInstance();
    // Here the factor is 0.6 and the range 10 to 14: 23 gives 13.8, 15 would give 9 and is raised,
    // 80 would give 48 and is cut.
    const std::pair<int, float> cases[] = { { 0, 10.0f }, { 15, 10.0f }, { 20, 12.0f }, { 23, 13.8f }, { 80, 14.0f } };

    for (const auto& [labelHeight, fontHeight] : cases)
    {
        juce::Label label;
        label.setSize (100, labelHeight);
        const auto font = lf.getLabelFont (label);
        EXPECT_NEAR (font.getHeight(), fontHeight, 1.0e-4f) << labelHeight;
        EXPECT_EQ (font.getTypefacePtr().get(), gfx->medium.get());
    }
}

TEST_F (LookAndFeelTest, FontsOfTheLookAndFeel)
{
    auto* gfx = vyr::SharedGfx::getInstance();
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (14.0f, juce::Font::bold)).get(), gfx->bold.get());
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (14.0f)).get(), gfx->regular.get());
    // Italic alone does not select another typeface; it falls back to the regular one.
    EXPECT_EQ (lf.getTypefaceForFont (juce::Font (14.0f, juce::Font::italic)).get(), gfx->regular.get());

    const auto popup = lf.getPopupMenuFont();
    EXPECT_FLOAT_EQ (popup.getHeight(), 14.0f);
    EXPECT_EQ (popup.getTypefacePtr().get(), gfx->regular.get());
}

TEST_F (LookAndFeelTest, PopupMenuBackgroundIsTheThemeColourWithAnAccentEdge)
{
    for (bool light : { true, false })
    {
        vyr::lightTheme.store (light);
        vyr::applyThemeColours (lf);

        juce::Image image (juce::Image::ARGB, 100, 60, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        lf.drawPopupMenuBackground (g, 100, 60);

        const auto fill = light ? juce::Colours::white : juce::Colour (0xff0b1018);
        EXPECT_EQ (image.getPixelAt (50, 30), fill);
        // Alpha 0x80 is about one half: over the white fill, an accent channel of 0 gives about
        // 127 at the edge.
        const auto edge = kittest::over (fill, vyr::accentColours()[0].withAlpha ((juce::uint8) 0x80));
        // Columns 0 and 99 are the outermost ones, taken at half height to stay away from the
        // corners.
        EXPECT_LE (kittest::colourDistance (image.getPixelAt (0, 30), edge), 3);
        EXPECT_LE (kittest::colourDistance (image.getPixelAt (99, 30), edge), 3);
    }
}

namespace
{
// Counts the pixels left and right of the knob's centre band that show the (pure red) accents.
std::pair<int, int> litPixelsLeftAndRight (vyr::vyr_default::LookAndFeel& lf, bool bipolar, float position)
{
    juce::Slider slider;
    slider.setSize (100, 100);

    if (bipolar)
        slider.getProperties().set ("bipolar", juce::var());

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.fillAll (vyr::palette().background);
    // JUCE measures rotary angles clockwise from twelve o'clock. The range runs from 225 degrees
    // at the lower left to 495 at the lower right, so position 0.5 falls on 360, the top.
    const float start = juce::MathConstants<float>::pi * 1.25f;
    const float end = juce::MathConstants<float>::pi * 2.75f;
    lf.drawRotarySlider (g, 0, 0, 100, 100, position, start, end, slider);

    int left = 0, right = 0;

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // The top centre band holds the tick and arc end at the middle angle.
            if (c.getRed() > 150 && c.getGreen() < 90 && c.getBlue() < 90 && std::abs (x - 50) > 5)
                (x < 50 ? left : right) += 1;
        }

    return { left, right };
}
} // namespace

TEST_F (LookAndFeelTest, KnobGrowsFromTheStartOrFromTheTopCentreWhenBipolar)
{
    vyr::lightTheme.store (false);
    // With both accents the same pure red, a lit pixel is red wherever it lies on a gradient
    // between them, which is what the pixel count looks for.
    vyr::accentColours() = { juce::Colour (0xffff0000), juce::Colour (0xffff0000) };

    // Half way, the arc runs from the lower left up to the top and so lights the left side alone.
    const auto unipolarHalf = litPixelsLeftAndRight (lf, false, 0.5f);
    EXPECT_GT (unipolarHalf.first, 50);
    EXPECT_LT (unipolarHalf.second, 10);

    // A bipolar arc starts at the top, so at the middle position it has no length.
    const auto bipolarCentre = litPixelsLeftAndRight (lf, true, 0.5f);
    EXPECT_LT (bipolarCentre.first + bipolarCentre.second, 10);

    // Position 0.9 is 468 degrees, 108 to the right of the top; position 0.1 below mirrors it to
    // the left.
    const auto bipolarRight = litPixelsLeftAndRight (lf, true, 0.9f);
    EXPECT_LT (bipolarRight.first, 10);
    EXPECT_GT (bipolarRight.second, 50);

    const auto bipolarLeft = litPixelsLeftAndRight (lf, true, 0.1f);
    EXPECT_GT (bipolarLeft.first, 50);
    EXPECT_LT (bipolarLeft.second, 10);
}

// The stock alert box lets its warning triangle run over the box's top and left edges; the
// kit's draws it whole inside, on the theme's face, and draws none for a box without icon.
// An alert box is a window of its own, so this needs a display (on_display.sh).
TEST_F (LookAndFeelTest, AlertBoxIconLiesWholeInsideTheBoxOnDisplay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    for (const bool light : { true, false })
    {
        vyr::lightTheme.store (light);
        vyr::applyThemeColours (lf);

        for (const auto type : { juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::NoIcon })
        {
            juce::AlertWindow alert ("No audio input", {}, type);
            alert.setLookAndFeel (&lf);
            alert.setSize (420, 200);

            juce::Image image (juce::Image::ARGB, 420, 200, true);
            juce::Graphics g (image);
            juce::TextLayout nothing;
            // The empty text layout keeps text out of the image, so that the icon is the one thing
            // left to find inside the outline.
            lf.drawAlertBox (g, alert, { 10, 10, 400, 190 }, nothing);
            alert.setLookAndFeel (nullptr);

            const auto face = lf.findColour (juce::AlertWindow::backgroundColourId);
            EXPECT_EQ (image.getPixelAt (210, 190), face) << light;

            // Inside the 2-pixel outline, only the icon differs from the face.
            const auto inner = image.getClippedImage ({ 3, 3, 414, 194 });
            // Positions are relative to the clipped image, which starts at (3, 3): a top of 8 here
            // is row 11 of the box.
            const auto icon = kittest::inkBounds (inner, face);

            if (type == juce::MessageBoxIconType::NoIcon)
            {
                EXPECT_TRUE (icon.isEmpty()) << light << " " << icon.toString();
                continue;
            }

            // The minimum height rejects an icon that is cut off or shrunk to a few pixels.
            EXPECT_GE (icon.getHeight(), 30) << light << " " << icon.toString();
            EXPECT_GE (icon.getY(), 8) << light << " " << icon.toString();
            EXPECT_GE (icon.getX(), 8) << light << " " << icon.toString();
            EXPECT_LE (icon.getRight(), 80) << "within the column left of the text";
        }
    }
}
