/*
 * Exercises the source selector, the glass button and the orb by passing mouse releases straight
 * to mouseUp and by rendering the controls to images. GlassSource is tied to the "source"
 * parameter in both directions: a release sets the parameter, and a preset or host change moves
 * the selection. The two push buttons share one test for where a release counts. The orb takes its
 * look from a DisplayState that the tests fill in by hand.
 */
#include "display/DisplayState.h"
#include "editor/GlassButton.h"
#include "editor/GlassSource.h"
#include "editor/OrbButton.h"
#include "processor/KeyProcessor.h"

#include "RenderSupport.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

namespace
{
class GlassSourceTest : public testing::Test
{
protected:
    GlassSourceTest() { source.setSize (200, 36); }

    juce::RangedAudioParameter& parameter() { return *processor.parameters.getParameter ("source"); }
    juce::String parameterText() { return parameter().getCurrentValueAsText(); }

    // Goes the way a host does, through the normalised 0 to 1 value, so the choice index has to be
    // converted first.
    void setChoice (int choice)
    {
        parameter().setValueNotifyingHost (parameter().convertTo0to1 ((float) choice));
    }

    // The order of these members matters: the temporary home exists before the processor is built,
    // and the source goes away before the processor whose parameters it uses.
    ScopedTempHome home;
    KeyProcessor processor;
    GlassSource source { processor.parameters };
};

// How bright the segment face is at a point in its upper half: the selected segment is
// filled with the opaque cyan-to-violet gradient, the others only show the faint pill.
int faceAlphaAt (GlassSource& source, int segment)
{
    const auto image = renderComponent (source);
    // With a width of 200 and 4 pixels left free at each side, the three segments are 64 wide, so
    // the points are at x = 14, 78 and 142.
    return image.getPixelAt (4 + 64 * segment + 10, 9).getAlpha();
}
} // namespace

TEST_F (GlassSourceTest, SegmentOfAReleaseIsClampedAndNeverBoundsChecked)
{
    // Each third is 66.67 wide, so 66.0 is still segment 0 and 66.7 is segment 1; 133.4 is just
    // past the second border at 133.33.
    const std::pair<float, int> cases[] {
        { -500.0f, 0 },
        { -1.0f, 0 },
        { 0.0f, 0 },
        { 66.0f, 0 },
        { 66.7f, 1 },
        { 133.0f, 1 },
        { 133.4f, 2 },
        { 199.0f, 2 },
        { 200.0f, 2 },
        { 5000.0f, 2 },
    };

    for (auto [x, segment] : cases)
        EXPECT_EQ (GlassSource::segmentForX (x, 200.0f), segment) << x;

    // A zero width and a NaN position still give an index from 0 to 2, so the result can be used
    // as a choice without another check.
    EXPECT_EQ (GlassSource::segmentForX (10.0f, 0.0f), 2);
    EXPECT_EQ (GlassSource::segmentForX (std::nanf (""), 200.0f), 0);
}

TEST_F (GlassSourceTest, ReleasesBeyondEitherEdgeSelectTheOuterChoices)
{
    // Only x decides: this release is beyond the right edge and also below the control, yet it
    // selects the last choice. The push buttons ignore such releases.
    source.mouseUp (releaseAt (source, { 260.0f, 50.0f }));
    EXPECT_EQ (parameterText(), "VOZ");
    EXPECT_EQ (source.getSelectedIndex(), 2);

    source.mouseUp (releaseAt (source, { -30.0f, -8.0f }));
    EXPECT_EQ (parameterText(), "AUTO");
    EXPECT_EQ (source.getSelectedIndex(), 0);

    source.mouseUp (releaseAt (source, { 100.0f, 18.0f }));
    EXPECT_EQ (parameterText(), "BEAT");
    EXPECT_EQ (source.getSelectedIndex(), 1);
}

TEST_F (GlassSourceTest, SelectionFollowsPresetsAndTheHost)
{
    // The selection is read straight after the change, with no message loop run in between, so the
    // update must not be put off.
    processor.setCurrentProgram (2);
    EXPECT_EQ (source.getSelectedIndex(), 2);

    processor.setCurrentProgram (1);
    EXPECT_EQ (source.getSelectedIndex(), 1);

    setChoice (0);
    EXPECT_EQ (source.getSelectedIndex(), 0);
}

TEST_F (GlassSourceTest, StartsOnTheParameterCurrentChoice)
{
    setChoice (2);
    // Built after the parameter changed, so it gets no notification and has to read the current
    // choice itself.
    GlassSource late { processor.parameters };
    EXPECT_EQ (late.getSelectedIndex(), 2);
}

TEST_F (GlassSourceTest, PaintsTheFilledFaceUnderTheSelectedSegmentOnly)
{
    for (bool light : { false, true })
    {
        ScopedTheme theme (light);

        for (int choice = 0; choice < 3; ++choice)
        {
            // The same control goes through all the choices, so a face left over from the previous
            // one would show as 255 where less than 160 is expected.
            setChoice (choice);
            for (int segment = 0; segment < 3; ++segment)
            {
                if (segment == choice)
                    EXPECT_EQ (faceAlphaAt (source, segment), 255) << choice << " light " << light;
                else
                    EXPECT_LT (faceAlphaAt (source, segment), 160) << choice << " light " << light;
            }
        }
    }
}

namespace
{
// Both push buttons share the release rule; each case builds one and counts its clicks.
template <typename Button>
void expectClicksOnlyOnReleasesInside (Button& button)
{
    int clicks = 0;
    // The callback refers to the local counter and stays set on the button afterwards, so callers
    // must not send it another release once this function has returned.
    button.onClick = [&clicks]
    { ++clicks; };

    // The bounds are half open: in a control of 86 by 36, x = 85 is inside and x = 86 is outside,
    // and likewise y = 35 and y = 36.
    const std::pair<juce::Point<float>, bool> releases[] {
        { { 10.0f, 10.0f }, true },
        { { 0.0f, 0.0f }, true },
        { { 85.0f, 35.0f }, true },
        { { 86.0f, 10.0f }, false },
        { { 10.0f, 36.0f }, false },
        { { -1.0f, 10.0f }, false },
        { { 300.0f, -40.0f }, false },
    };

    for (auto [position, inside] : releases)
    {
        const int before = clicks;
        button.mouseUp (releaseAt (button, position));
        EXPECT_EQ (clicks - before, inside ? 1 : 0) << position.toString();
    }
}
} // namespace

TEST (GlassButtonTest, ClicksOnlyWhenReleasedInsideItsBounds)
{
    GlassButton button ("RESET", false);
    button.setSize (86, 36);
    expectClicksOnlyOnReleasesInside (button);

    // No onClick is set here. The release must be ignored, since calling an empty function would
    // throw; getting past the line is the whole check.
    GlassButton unassigned ("COPY KEY", false);
    unassigned.setSize (86, 36);
    unassigned.mouseUp (releaseAt (unassigned, { 10.0f, 10.0f }));
}

TEST (OrbButtonTest, ClicksOnlyWhenReleasedInsideItsBounds)
{
    DisplayState state;
    OrbButton orb (&state);
    orb.setSize (86, 36);
    // The corner (0, 0) counts for the orb as well, so the rule goes by its rectangle and not by
    // the round shape it paints.
    expectClicksOnlyOnReleasesInside (orb);
}

TEST (GlassControlsTest, PointTheHandAndTakeNoKeyboardFocus)
{
    ScopedTempHome home;
    KeyProcessor processor;
    DisplayState state;
    GlassSource source { processor.parameters };
    GlassButton button ("SEND", true);
    OrbButton orb (&state);

    // The list's type is written out because three different pointer types give the compiler no
    // common type to deduce.
    for (juce::Component* control : std::initializer_list<juce::Component*> { &source, &button, &orb })
    {
        EXPECT_EQ (control->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        EXPECT_FALSE (control->getWantsKeyboardFocus());
        // A separate flag from the one above, and on by default in JUCE, so both have to be
        // switched off.
        EXPECT_FALSE (control->getMouseClickGrabsKeyboardFocus());
    }
}

namespace
{
class OrbButtonRenderTest : public testing::Test
{
protected:
    // The pixel positions in the tests below rely on this size, which puts the centre at (72, 72).
    OrbButtonRenderTest() { orb.setSize (144, 144); }

    juce::Image render() { return renderComponent (orb); }

    DisplayState state;
    OrbButton orb { &state };
};

// Grey means red and green each lie within 60 of blue. Pure cyan has a red of 0 against a blue of
// 255 and so counts as coloured.
bool isGreyish (juce::Colour c)
{
    return std::abs ((int) c.getRed() - (int) c.getBlue()) < 60 && std::abs ((int) c.getGreen() - (int) c.getBlue()) < 60;
}
} // namespace

TEST_F (OrbButtonRenderTest, PausedOrbIsGreyEvenWithAKey)
{
    // Everything else in the state asks for a coloured orb, so the test shows that listening =
    // false takes precedence.
    state.listening = false;
    state.hasKey = true;
    state.snapshot.key = 9;
    state.snapshot.confirmed = true;

    // Below and right of the highlight, away from the white texts.
    const auto pixel = render().getPixelAt (100, 100);
    EXPECT_EQ (pixel.getAlpha(), 255);
    EXPECT_TRUE (isGreyish (pixel)) << pixel.toDisplayString (true);
}

TEST_F (OrbButtonRenderTest, ListeningOrbIsColouredAndOnlyPulsesWhileSearching)
{
    // Half way through a pulse: the ring is at radius 63, half faded, right of the sphere.
    state.clockSeconds = 0.5 / 1.3;
    const juce::Point<int> onRing { 72 + 63, 72 };

    const auto searching = render();
    EXPECT_FALSE (isGreyish (searching.getPixelAt (100, 100)));

    // The clock stays as it was, so the two images differ only through the key and not through the
    // phase of the pulse.
    state.hasKey = true;
    state.snapshot.key = 0;
    const auto locked = render();

    // The ring is cyan; without it only the violet glow shows there.
    EXPECT_GT ((int) searching.getPixelAt (onRing.x, onRing.y).getGreen(),
               (int) locked.getPixelAt (onRing.x, onRing.y).getGreen() + 40);
}
