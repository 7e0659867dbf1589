/*
 * Drives an icon button with direct mouse calls and reads its drawing back as pixels. The fixture
 * holds one 30 by 30 button, so the centre is (15, 15), and tests set its public icon and onClick
 * before acting on it. Symbol shapes are judged by how far pixels lie from the palette's control
 * colour, so the theme must be set before each render.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/IconButton.h"

namespace
{
class IconButtonTest : public ::testing::Test
{
protected:
    IconButtonTest() { button.setSize (30, 30); }

    // Mean x of the symbol's ink on the middle row, relative to the centre.
    float inkOffsetOnMiddleRow()
    {
        const auto image = kittest::render (button);
        const auto face = vyr::palette().control;
        float sum = 0.0f;
        int count = 0;

        // Two columns at each side are skipped to keep the frame out of the mean. Ink on columns
        // 14 and 15 gives (14.5 + 15.5) / 2 - 15 = 0; a row without ink also gives 0, which fails
        // both chevron checks.
        for (int x = 2; x < 28; ++x)
            if (kittest::colourDistance (image.getPixelAt (x, 15), face) > 60)
            {
                sum += (float) x + 0.5f;
                ++count;
            }

        return count == 0 ? 0.0f : sum / (float) count - 15.0f;
    }

    ScopedTempHome home;
    kittest::ThemeGuard guard;
    vyr::vyr_default::IconButton button;
};
} // namespace

TEST_F (IconButtonTest, OnlyAReleaseInsideCallsBack)
{
    int clicks = 0;
    button.onClick = [&]
    { ++clicks; };

    // The hit area is half open: 29.5 is inside a width of 30, while 30.0 is already outside.
    const std::pair<juce::Point<float>, bool> cases[] = {
        { { 0.0f, 0.0f }, true },
        { { 29.5f, 29.5f }, true },
        { { 15.0f, 15.0f }, true },
        { { 30.0f, 15.0f }, false },
        { { 15.0f, 30.0f }, false },
        { { -0.5f, 15.0f }, false },
        { { 15.0f, -1.0f }, false },
        { { 200.0f, 200.0f }, false },
    };

    for (const auto& [position, inside] : cases)
    {
        const int before = clicks;
        button.mouseUp (kittest::mouseAt (button, position));
        EXPECT_EQ (clicks - before, inside ? 1 : 0) << position.x << ", " << position.y;
    }

    // A release inside with no handler set must not call through the empty function.
    button.onClick = nullptr;
    button.mouseUp (kittest::mouseAt (button, { 15.0f, 15.0f }));
}

TEST_F (IconButtonTest, ChevronsPointTheirWayAndTheGearIsCentred)
{
    EXPECT_EQ (button.icon, vyr::vyr_default::IconButton::gear);

    for (bool light : { false, true })
    {
        vyr::lightTheme.store (light);

        button.icon = vyr::vyr_default::IconButton::chevronRight;
        EXPECT_GT (inkOffsetOnMiddleRow(), 0.75f) << light;

        button.icon = vyr::vyr_default::IconButton::chevronLeft;
        EXPECT_LT (inkOffsetOnMiddleRow(), -0.75f) << light;

        button.icon = vyr::vyr_default::IconButton::gear;
        EXPECT_NEAR (inkOffsetOnMiddleRow(), 0.0f, 0.75f) << light;

        const auto image = kittest::render (button);
        const auto symbol = light ? juce::Colour (0xff3b4458) : juce::Colour (0xffc9d1df);
        // Inside the frame, the ink is the symbol alone: teeth reaching radius 8 around (15, 15).
        const auto ink = kittest::inkBounds (image.getClippedImage ({ 3, 3, 24, 24 }), vyr::palette().control, 60);
        // The clip starts at (3, 3), so the button's centre (15, 15) becomes (12, 12) here.
        EXPECT_NEAR ((float) ink.getCentreX(), 12.0f, 1.0f);
        EXPECT_NEAR ((float) ink.getCentreY(), 12.0f, 1.0f);
        EXPECT_NEAR ((float) ink.getWidth(), 16.0f, 2.0f);
        EXPECT_LE (kittest::colourDistance (image.getPixelAt (15, 10), symbol), 3);
    }
}

TEST_F (IconButtonTest, HoverRepaintsAndTheButtonTakesNoFocus)
{
    auto& repaints = kittest::countRepaints (button);
    // Installing the counter can itself cause a repaint, so the count starts again from zero.
    repaints.count = 0;
    button.mouseEnter (kittest::mouseAt (button, { 5.0f, 5.0f }));
    button.mouseExit (kittest::mouseAt (button, { -5.0f, 5.0f }));
    EXPECT_EQ (repaints.count, 2);

    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    EXPECT_FALSE (button.getMouseClickGrabsKeyboardFocus());
}
