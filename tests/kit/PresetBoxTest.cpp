/*
 * Tests a clickable box that shows a caption, a preset name and an arrow. Renaming, hovering and
 * clicking are driven by direct calls, with a counter showing when the box asks to be repainted.
 * The layout is checked by rendering the same box with and without a name and looking at the
 * pixels that differ, which leaves out everything drawn the same in both. The fixture fixes the
 * box at 140 by 30, and the expected coordinates depend on that size.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/PresetBox.h"

namespace
{
class PresetBoxTest : public ::testing::Test
{
protected:
    PresetBoxTest() { box.setSize (140, 30); }

    ScopedTempHome home;
    kittest::ThemeGuard guard;
    vyr::vyr_default::PresetBox box;
};

// Pixels where two renders differ: the ink of whatever text one has and the other lacks.
juce::Rectangle<int> differingArea (const juce::Image& a, const juce::Image& b)
{
    juce::Rectangle<int> area;
    bool any = false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (kittest::colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 30)
            {
                area = any ? area.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return area;
}
} // namespace

TEST_F (PresetBoxTest, StartsWithDefaultAndTheCaption)
{
    EXPECT_EQ (box.presetName, "Default");
    EXPECT_EQ (box.label, "PRESET");
    EXPECT_FLOAT_EQ (box.labelWidth, 54.0f);
    EXPECT_EQ (box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (box.getWantsKeyboardFocus());
    EXPECT_FALSE (box.getMouseClickGrabsKeyboardFocus());
}

TEST_F (PresetBoxTest, SetNameRepaintsOnlyOnAChangeAndLeavesTheComponentName)
{
    box.setComponentID ("box");
    auto& repaints = kittest::countRepaints (box);
    repaints.count = 0;

    // Setting the name it already has must not cost a repaint.
    box.setName ("Default");
    EXPECT_EQ (repaints.count, 0);

    box.setName ("Acapella");
    box.setName ("Acapella");
    EXPECT_EQ (repaints.count, 1);
    EXPECT_EQ (box.presetName, "Acapella");
    // The preset name stays in presetName; the component's own name is left empty.
    EXPECT_EQ (box.juce::Component::getName(), "");

    // The comparison is case-sensitive, so a change of capitals alone is a new name and repaints.
    box.setName ("acapella");
    EXPECT_EQ (repaints.count, 2);
}

TEST_F (PresetBoxTest, HoverChangesRepaintTheBox)
{
    auto& repaints = kittest::countRepaints (box);
    repaints.count = 0;
    box.mouseEnter (kittest::mouseAt (box, { 5.0f, 5.0f }));
    box.mouseExit (kittest::mouseAt (box, { -5.0f, 5.0f }));
    EXPECT_EQ (repaints.count, 2);
}

TEST_F (PresetBoxTest, EveryReleaseCallsBackWhereverItIs)
{
    int clicks = 0;
    box.mouseUp (kittest::mouseAt (box, { 5.0f, 5.0f })); // no handler: nothing happens
    box.onClick = [&]
    { ++clicks; };

    // Unlike the icon button, this box does not test the position: a release far outside, or at
    // (140, 30) just past the corner, still counts.
    for (auto position : { juce::Point<float> (5.0f, 5.0f), juce::Point<float> (-40.0f, 300.0f), juce::Point<float> (140.0f, 30.0f) })
        box.mouseUp (kittest::mouseAt (box, position));

    EXPECT_EQ (clicks, 3);
}

TEST_F (PresetBoxTest, ALongNameEndsInAnEllipsisBeforeTheArrow)
{
    vyr::lightTheme.store (false);
    // The box without a name is the reference; subtracting it leaves the name's ink alone, without
    // caption, frame or arrow.
    box.setName ("");
    const auto empty = kittest::render (box);
    box.setName ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto full = kittest::render (box);

    // The name's space: from 12.5 + 54 to 16 units short of the caption box's right edge.
    const float nameRight = 12.5f + (140.0f - 1.0f - 24.0f) - 16.0f;
    // nameRight comes to 12.5 + 115 - 16 = 111.5 and the name starts at 12.5 + 54 = 66.5, so 26
    // capitals have to share 45 units. The checks allow one more unit for smoothed edges.
    const auto ink = differingArea (full, empty);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE ((float) ink.getX(), 12.5f + 54.0f - 1.0f);
    EXPECT_LE ((float) ink.getRight(), nameRight + 1.0f);

    // Capitals reach the upper half of the text line; the dots of an ellipsis stay low.
    bool highInkAtTheEnd = false;
    // Looks at the last four columns of the ink, above its middle. A capital cut off there would
    // leave ink, the dots do not.
    for (int y = ink.getY(); y < ink.getCentreY() - 1; ++y)
        for (int x = ink.getRight() - 4; x < ink.getRight(); ++x)
            highInkAtTheEnd = highInkAtTheEnd || kittest::colourDistance (full.getPixelAt (x, y), empty.getPixelAt (x, y)) > 30;

    EXPECT_FALSE (highInkAtTheEnd);
    // The ink must be tall enough to have an upper half, or the check above would prove nothing.
    EXPECT_GE (ink.getHeight(), 5);
}

TEST_F (PresetBoxTest, DrawsInTheCurrentThemeWithTheArrowOnTheRight)
{
    for (bool light : { false, true })
    {
        vyr::lightTheme.store (light);
        const auto image = kittest::render (box);
        const auto& p = vyr::palette();

        EXPECT_LE (kittest::colourDistance (image.getPixelAt (100, 4), p.control), 2) << light;
        EXPECT_LE (kittest::colourDistance (image.getPixelAt (70, 0), kittest::over (juce::Colours::black, p.border)), 140);

        // The arrow lies in the 16 units kept free at the right and is drawn in textMuted.
        const auto arrowInk = kittest::inkBounds (image.getClippedImage ({ 108, 0, 20, 30 }), p.control, 30);
        // The clip covers columns 108 to 127, around the arrow's space from 111.5 to 127.5. Its
        // rows are not cropped, so the arrow's centre compares directly with the box's middle at
        // 15.
        ASSERT_FALSE (arrowInk.isEmpty()) << light;
        EXPECT_NEAR ((float) arrowInk.getCentreY(), 15.0f, 2.0f);
    }
}
