/*
 * Checks the orbit strip in two stages: the layout functions that turn a KeySnapshot into
 * positions, markers, colours and texts, then the pixels OrbitView paints. Sections enter a
 * snapshot through addSection as a start time in seconds and a key, with -1 for no key. The
 * fixture's view is as wide as stripWidth, so positions from the layout tests are also pixel
 * columns in the render tests.
 */
#include "views/OrbitView.h"
#include "views/OrbitLayout.h"

#include "RenderSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr float stripWidth = 1040.0f;

const juce::Colour cyan (0xff3ff0ffu);
const juce::Colour violet (0xff8b5cffu);
const juce::Colour pink (0xffff4fd8u);

// Gradient stops sit at float positions, so a read at the same double position may land a
// rounding step away.
void expectColourNear (juce::Colour actual, juce::Colour expected, const char* where)
{
    EXPECT_NEAR ((int) actual.getRed(), (int) expected.getRed(), 1) << where;
    EXPECT_NEAR ((int) actual.getGreen(), (int) expected.getGreen(), 1) << where;
    EXPECT_NEAR ((int) actual.getBlue(), (int) expected.getBlue(), 1) << where;
    EXPECT_EQ (actual.getAlpha(), expected.getAlpha()) << where;
}

// The count doubles as the index of the next free entry, so it must be below maxOrbitEntries on
// entry; callers add sections in order of time.
void addSection (KeySnapshot& snapshot, float startSeconds, int key)
{
    snapshot.orbit[snapshot.orbitCount++] = { startSeconds, key };
}
} // namespace

TEST (OrbitLayoutTest, TimeScaleGrowsOnlyAfterThirtySecondsOfSpan)
{
    struct Case
    {
        float activeSeconds, span, presentX;
    };

    // The span is 1.15 times the heard time but at least 30: 15 s gives 17.25, raised to 30, with
    // the present at 15 / 30 x 1040 = 520, while 60 s gives 69. Negative and NaN times count as
    // zero.
    const Case cases[] {
        { 0.0f, 30.0f, 0.0f },
        { 0.06f, 30.0f, 0.06f / 30.0f * stripWidth },
        { 15.0f, 30.0f, 520.0f },
        { 60.0f, 69.0f, stripWidth / 1.15f },
        { -4.0f, 30.0f, 0.0f },
        { std::nanf (""), 30.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto scale = orbit::timeScale (c.activeSeconds, stripWidth);
        EXPECT_FLOAT_EQ (scale.span, c.span) << c.activeSeconds;
        EXPECT_NEAR (scale.presentX, c.presentX, 0.01f) << c.activeSeconds;
    }
}

TEST (OrbitLayoutTest, MarkersKeepClearOfTheLeftEdge)
{
    // Marker 0 is shifted right by 14, so 520 becomes 534. Later markers are held between 14 (0.1
    // s would give 3.5) and the strip's width (90 s would give 3120).
    EXPECT_FLOAT_EQ (orbit::markerX (0, 0.0f, 30.0f, stripWidth), 14.0f);
    EXPECT_FLOAT_EQ (orbit::markerX (0, 15.0f, 30.0f, stripWidth), 534.0f);
    EXPECT_FLOAT_EQ (orbit::markerX (1, 15.0f, 30.0f, stripWidth), 520.0f);
    EXPECT_FLOAT_EQ (orbit::markerX (1, 0.1f, 30.0f, stripWidth), 14.0f);
    EXPECT_FLOAT_EQ (orbit::markerX (3, 90.0f, 30.0f, stripWidth), stripWidth);
}

TEST (OrbitLayoutTest, TimeLabelsDropTheFraction)
{
    // Seconds are cut, not rounded, minutes run past 59 without an hour field, and a negative time
    // reads as zero.
    const std::pair<float, const char*> cases[] {
        { 0.0f, "0:00" },
        { 9.99f, "0:09" },
        { 59.9f, "0:59" },
        { 60.0f, "1:00" },
        { 187.9f, "3:07" },
        { 3599.0f, "59:59" },
        { 3600.0f, "60:00" },
        { -2.0f, "0:00" },
    };

    for (auto [seconds, label] : cases)
        EXPECT_EQ (orbit::timeLabel (seconds), label) << seconds;
}

TEST (OrbitLayoutTest, MarkersCarryTheirKeyColourTimeAndName)
{
    KeySnapshot snapshot;
    addSection (snapshot, 0.0f, -1);
    addSection (snapshot, 20.5f, 3);
    addSection (snapshot, 187.9f, 21);

    // The span of 216 is about 187.9 x 1.15. Colour follows the kind of key: violet for none, cyan
    // for major, pink for minor.
    const auto markers = orbit::markers (snapshot, 216.0f, stripWidth);
    ASSERT_EQ (markers.size(), 3u);

    EXPECT_FLOAT_EQ (markers[0].x, 14.0f);
    EXPECT_EQ (markers[0].colour, violet);
    EXPECT_EQ (markers[0].keyText, "-");
    EXPECT_EQ (markers[0].timeText, "0:00");

    EXPECT_EQ (markers[1].colour, cyan);
    EXPECT_EQ (markers[1].keyText, "Eb MAJOR");
    EXPECT_EQ (markers[1].timeText, "0:20");

    EXPECT_EQ (markers[2].colour, pink);
    EXPECT_EQ (markers[2].keyText, "A MINOR");
    EXPECT_EQ (markers[2].timeText, "3:07");
}

TEST (OrbitLayoutTest, SectionCountNeverLeavesTheRecord)
{
    KeySnapshot snapshot;
    // Too large a count is cut to the size of the record, and a negative one counts as no
    // sections.
    snapshot.orbitCount = 1000;
    EXPECT_EQ (orbit::markers (snapshot, 30.0f, stripWidth).size(), (size_t) KeySnapshot::maxOrbitEntries);

    snapshot.orbitCount = -7;
    EXPECT_TRUE (orbit::markers (snapshot, 30.0f, stripWidth).empty());
}

TEST (OrbitLayoutTest, GradientShowsEachSectionFadingTowardsVioletBeforeTheNext)
{
    KeySnapshot snapshot;
    const auto empty = orbit::gradient (snapshot, 30.0f, stripWidth);
    EXPECT_EQ (empty.getColourAtPosition (0.0), violet);
    EXPECT_EQ (empty.getColourAtPosition (0.6), violet);

    addSection (snapshot, 0.0f, 0);
    addSection (snapshot, 15.0f, 12);
    // The second section starts at 15 / 30 = 0.5, so 0.48 and 0.52 read either side of the change;
    // near its end a section has gone 35 % of the way to violet.
    const auto gradient = orbit::gradient (snapshot, 30.0f, stripWidth);

    EXPECT_EQ (gradient.getColourAtPosition (0.0), cyan);
    expectColourNear (gradient.getColourAtPosition (0.02), cyan, "0.02");
    expectColourNear (gradient.getColourAtPosition (0.48), cyan.interpolatedWith (violet, 0.35f), "0.48");
    expectColourNear (gradient.getColourAtPosition (0.52), pink, "0.52");
    expectColourNear (gradient.getColourAtPosition (0.98), pink.interpolatedWith (violet, 0.35f), "0.98");
    EXPECT_EQ (gradient.getColourAtPosition (1.0), pink);
}

TEST (OrbitLayoutTest, StatusTextFollowsListeningAndHeardTime)
{
    // Pausing wins over the heard time; while listening, the text changes at 0.3 s.
    EXPECT_EQ (orbit::statusText (false, 12.0f), "PAUSADO");
    EXPECT_EQ (orbit::statusText (true, 0.29f), juce::String::fromUTF8 ("DALE PLAY A TU CANCI\xc3\x93N\xe2\x80\xa6"));
    EXPECT_EQ (orbit::statusText (true, 0.3f), juce::String::fromUTF8 ("TRAZANDO LA \xc3\x93RBITA\xe2\x80\xa6"));
}

namespace
{
class OrbitViewRenderTest : public testing::Test
{
protected:
    OrbitViewRenderTest() { view.setSize (1040, 96); }

    juce::Image render() { return renderComponent (view); }

    DisplayState state;
    OrbitView view { &state };
};
} // namespace

TEST_F (OrbitViewRenderTest, HeardPartStartsOnlyAfterFiveHundredthsOfASecond)
{
    // The left column below the title: only the heard waves can reach it, since the dashed
    // future line starts at the present and there are no markers.
    const juce::Rectangle<int> leftColumn (0, 14, 1, 82);

    state.snapshot.activeSeconds = 0.04f;
    EXPECT_FALSE (anyPaintIn (render(), leftColumn));

    // The present is now at 0.06 / 30 x 1040 = 2.08 pixels, past column 0 but far from column 40.
    // At 0.04 s it was at 1.39, also past column 0, so it is the threshold that kept the column
    // empty.
    state.snapshot.activeSeconds = 0.06f;
    const auto heard = render();
    EXPECT_TRUE (anyPaintIn (heard, leftColumn));
    EXPECT_FALSE (anyPaintIn (heard, { 40, 14, 1, 30 })) << "the heard part is clipped at the present";
}

TEST_F (OrbitViewRenderTest, AKeylessSectionIsMarkedInViolet)
{
    for (bool light : { false, true })
    {
        ScopedTheme theme (light);
        state.snapshot.activeSeconds = 40.0f;
        // Both themes share the snapshot; without this reset the second pass would hold four
        // sections.
        state.snapshot.orbitCount = 0;
        addSection (state.snapshot, 0.0f, -1);
        addSection (state.snapshot, 20.0f, 14);

        const auto image = render();
        EXPECT_EQ (image.getPixelAt (14, 50), juce::Colours::white) << "marker dot";

        const auto ring = image.getPixelAt (14, 45);
        // Violet has blue 255 and green 92; the cyan of a major key, with green 240, would fail.
        EXPECT_GT ((int) ring.getBlue(), 200);
        EXPECT_LT ((int) ring.getGreen(), 140);
    }
}

TEST_F (OrbitViewRenderTest, FutureLineIsDashedFromThePresentToTheEnd)
{
    state.snapshot.activeSeconds = 15.0f;
    const auto image = render();

    int dashPixels = 0;
    // The present is at 520, so a scan from 600 meets only the future line: 440 pixels, a quarter
    // of which is 110, between the limits of 55 and 220.
    for (int x = 600; x < 1040; ++x)
        dashPixels += image.getPixelAt (x, 50).getAlpha() > 0 ? 1 : 0;

    // Dashes of 2 with gaps of 6 cover about a quarter of the line.
    EXPECT_GT (dashPixels, 440 / 8);
    EXPECT_LT (dashPixels, 440 / 2);
}
