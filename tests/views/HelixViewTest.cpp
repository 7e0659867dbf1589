/*
 * Checks the note layout of the helix through its plain functions, then the painted view through
 * its pixels. The layout tests build a DisplayState, pass it to layoutNotes and compare places,
 * pitch classes, labels and positions, using helpers that reduce the twelve notes to short lists.
 * The render tests share a fixture whose view reads the fixture's own state, so a test changes
 * that state and paints. Keys 0 to 11 are major and 12 to 23 minor, counted up from C.
 */
#include "views/HelixView.h"
#include "engine/KeyVocabulary.h"
#include "views/HelixLayout.h"

#include "RenderSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr float centreX = 320.0f;

// Sets the key, its confirmation and hasKey together; the other fields keep their defaults, so a
// test that depends on one of those sets it itself.
DisplayState stateWithKey (int key)
{
    DisplayState state;
    state.snapshot.key = key;
    state.snapshot.confirmed = true;
    state.hasKey = true;
    return state;
}

std::vector<int> keyPlacePitchClasses (const std::array<helix::Note, 12>& notes)
{
    std::vector<int> pitchClasses;
    for (int place = helix::firstKeyPlace; place <= helix::lastKeyPlace; ++place)
        pitchClasses.push_back (notes[(size_t) place].pitchClass);
    return pitchClasses;
}

// Places come out in array order, so comparing with keyPlaces checks that order too; with no lit
// note the list is empty.
std::vector<int> litPlaces (const std::array<helix::Note, 12>& notes)
{
    std::vector<int> places;
    for (const auto& note : notes)
        if (note.lit)
            places.push_back (note.place);
    return places;
}

std::vector<int> tonicPlaces (const std::array<helix::Note, 12>& notes)
{
    std::vector<int> places;
    for (const auto& note : notes)
        if (note.tonic)
            places.push_back (note.place);
    return places;
}

const std::vector<int> keyPlaces { 3, 4, 5, 6, 7, 8, 9 };
} // namespace

TEST (HelixLayoutTest, CMajorSitsOnPlacesThreeToNineWithTheTonicOnTheRightEdge)
{
    const auto notes = helix::layoutNotes (stateWithKey (0), centreX);

    EXPECT_EQ (keyPlacePitchClasses (notes), (std::vector<int> { 5, 0, 7, 2, 9, 4, 11 })); // F C G D A E B
    EXPECT_EQ (litPlaces (notes), keyPlaces);
    // An assertion rather than an expectation, because the checks below read notes[4] as the
    // tonic.
    ASSERT_EQ (tonicPlaces (notes), std::vector<int> { 4 });

    const auto& tonic = notes[4];
    EXPECT_NEAR (tonic.position.x, centreX + 150.0f, 1.0e-3f);
    // Place 4 lies two steps of 29 below place 6, whose height is 222 - 14.5 = 207.5, and 207.5 +
    // 58 = 265.5.
    EXPECT_NEAR (tonic.position.y, 265.5f, 1.0e-3f);
    EXPECT_NEAR (tonic.depth, 0.0f, 1.0e-5f);
    EXPECT_NEAR (tonic.radius, 13.0f * 0.925f, 1.0e-4f);
    EXPECT_EQ (tonic.label, "C");
}

TEST (HelixLayoutTest, AMinorLightsTheSameNotesWithATheTonic)
{
    // 21 is 12 + 9, A minor, the relative of C major: the same seven notes, with the tonic three
    // places further along.
    const auto notes = helix::layoutNotes (stateWithKey (21), centreX);

    EXPECT_EQ (keyPlacePitchClasses (notes), (std::vector<int> { 5, 0, 7, 2, 9, 4, 11 }));
    EXPECT_EQ (litPlaces (notes), keyPlaces);
    ASSERT_EQ (tonicPlaces (notes), std::vector<int> { 7 });
    EXPECT_EQ (notes[7].label, "A");
}

TEST (HelixLayoutTest, EveryKeyLightsItsScaleOnTheNeighbouringPlaces)
{
    for (int key = 0; key < 24; ++key)
    {
        const auto notes = helix::layoutNotes (stateWithKey (key), centreX);
        const auto scale = scalePitchClasses (key);

        EXPECT_EQ (litPlaces (notes), keyPlaces) << keyName (key);
        // The lit places stay put while the notes move under them: a major tonic falls on place 4,
        // a minor one on place 7.
        EXPECT_EQ (tonicPlaces (notes), std::vector<int> { key >= 12 ? 7 : 4 }) << keyName (key);

        for (int place : keyPlaces)
            EXPECT_NE (std::find (scale.begin(), scale.end(), notes[(size_t) place].pitchClass), scale.end());
    }
}

TEST (HelixLayoutTest, EFlatMinorIsLabelledWithFlats)
{
    const auto notes = helix::layoutNotes (stateWithKey (15), centreX);

    juce::StringArray labels;
    for (int place : keyPlaces)
        labels.add (notes[(size_t) place].label);

    EXPECT_EQ (labels.joinIntoString (" "), "B Gb Db Ab Eb Bb F");
    EXPECT_EQ (notes[7].label, "Eb");
    EXPECT_TRUE (notes[7].tonic);
}

TEST (HelixLayoutTest, WithoutAKeyCSitsOnPlaceOneAndLabelsUseSharps)
{
    DisplayState state;
    state.snapshot.key = 3; // a tentative key that would use flats
    state.listening = false;

    const auto notes = helix::layoutNotes (state, centreX);
    // Neighbouring places are a fifth apart, so F (5) on place 0 puts C (0) on place 1.
    EXPECT_EQ (notes[0].pitchClass, 5);
    EXPECT_EQ (notes[1].pitchClass, 0);
    EXPECT_TRUE (litPlaces (notes).empty());
    EXPECT_TRUE (tonicPlaces (notes).empty());

    juce::StringArray labels;
    for (const auto& note : notes)
        labels.add (note.label);
    EXPECT_TRUE (labels.contains ("D#"));
    EXPECT_FALSE (labels.contains ("Eb"));

    // Without a key the base radius is 4.5: at depth 0 that gives 4.5 x 0.925 = 4.1625, against 13
    // x 0.925 for a tonic.
    for (const auto& note : notes)
        EXPECT_NEAR (note.radius, 4.5f * ((note.depth + 1.0f) * 0.175f + 0.75f), 1.0e-4f);
}

TEST (HelixLayoutTest, HasKeyWithoutAKeyIndexShowsNoKey)
{
    DisplayState state;
    state.hasKey = true;
    // The flag alone must not select a key: -1 is no index, so the layout falls back to the
    // keyless one, with C on place 1.
    state.snapshot.key = -1;
    state.listening = false;

    const auto notes = helix::layoutNotes (state, centreX);
    EXPECT_TRUE (litPlaces (notes).empty());
    EXPECT_EQ (notes[1].pitchClass, 0);
}

TEST (HelixLayoutTest, WeakChromaNeverLightsWhileSearching)
{
    DisplayState state;
    std::fill (std::begin (state.snapshot.chroma), std::end (state.snapshot.chroma), 0.5f);

    // 600 ticks at 30 a second cover 20 seconds of the twinkle.
    for (int tick = 0; tick < 600; ++tick)
    {
        state.clockSeconds = tick / 30.0;
        EXPECT_TRUE (litPlaces (helix::layoutNotes (state, centreX)).empty()) << state.clockSeconds;
    }
}

TEST (HelixLayoutTest, StrongChromaTwinklesOnlyWhileListening)
{
    DisplayState state;
    state.snapshot.chroma[7] = 0.7f; // lit only when the twinkle is high
    state.snapshot.chroma[2] = 1.0f; // always lit: 0.75 x 1 > 0.55

    int litTicks = 0;
    int darkTicks = 0;
    // Ten seconds of ticks must show both states: at the lowest factor, 0.7 x 0.75 = 0.525 misses
    // the 0.55 threshold.
    for (int tick = 0; tick < 300; ++tick)
    {
        const bool lit = helix::isLitWhileSearching (7, 0.7f, tick / 30.0);
        litTicks += lit ? 1 : 0;
        darkTicks += lit ? 0 : 1;
        EXPECT_TRUE (helix::isLitWhileSearching (2, 1.0f, tick / 30.0));
    }
    EXPECT_GT (litTicks, 0);
    EXPECT_GT (darkTicks, 0);

    const auto notes = helix::layoutNotes (state, centreX);
    const auto placeOfD = std::find_if (notes.begin(), notes.end(), [] (const helix::Note& n)
                                        { return n.pitchClass == 2; });
    EXPECT_TRUE (placeOfD->lit);
    EXPECT_FALSE (placeOfD->tonic);

    state.listening = false;
    EXPECT_TRUE (litPlaces (helix::layoutNotes (state, centreX)).empty());

    // A NaN chroma has to count as dark.
    EXPECT_FALSE (helix::isLitWhileSearching (2, std::nanf (""), 0.0));
}

TEST (HelixLayoutTest, KeyCentreIsTheMeanOfTheSevenKeyPlaces)
{
    // With no spin the places 3..9 go round the axis: one more to the right than to the left,
    // as many at the front as at the back, and level with place 6 on average.
    const auto centre = helix::keyCentre (0.0, centreX);
    // The net one place to the right adds a single 150, shared by seven places: about 21.4.
    EXPECT_NEAR (centre.x, centreX + 150.0f / 7.0f, 1.0e-3f);
    EXPECT_NEAR (centre.y, 222.0f - 29.0f * 0.5f, 1.0e-3f);
}

namespace
{
class HelixViewRenderTest : public testing::Test
{
protected:
    HelixViewRenderTest() { view.setSize (640, 440); }

    DisplayState state;
    // The view works through a pointer to state, so state is declared first and outlives it.
    HelixView view { &state };
};
} // namespace

TEST_F (HelixViewRenderTest, TonicDotIsWhiteWithAGoldLabelToItsRight)
{
    state = stateWithKey (0);
    state.revealSeconds = 5.0;

    for (bool light : { false, true })
    {
        ScopedTheme theme (light);
        const auto image = renderComponent (view);

        // This is the tonic's centre from the layout test, (320 + 150, 265.5), cut to whole
        // pixels.
        EXPECT_EQ (image.getPixelAt (470, 265), juce::Colours::white);

        // The label "C" starts 22 units right of the dot, centred on its height.
        bool goldFound = false;
        for (int x = 492; x < 510 && ! goldFound; ++x)
            for (int y = 258; y < 274 && ! goldFound; ++y)
            {
                const auto p = image.getPixelAt (x, y);
                // Gold means strong red with little blue; the alpha limit leaves out faint edge
                // pixels.
                goldFound = p.getAlpha() > 200 && p.getRed() > 180 && p.getBlue() < 120 && p.getGreen() < 230;
            }

        EXPECT_TRUE (goldFound) << "light " << light;
    }
}

TEST_F (HelixViewRenderTest, RingsFollowThePixelScaleAndTheTheme)
{
    // The top of the innermost ring: (cx, 222 - 0.36 x 150).
    for (float scale : { 1.0f, 2.0f, 1.0f })
    {
        // Scale 2 reads pixel (640, 336); the return to 1 covers a change of scale in both
        // directions.
        const auto image = renderComponent (view, scale);
        EXPECT_GT ((int) image.getPixelAt ((int) (320 * scale), (int) (168 * scale)).getAlpha(), 0) << scale;
    }

    // The outer edge of the innermost ring of a narrower view lies where the old picture,
    // stretched, has nothing.
    view.setSize (320, 440);
    // At width 320 the centre moves to 160, so a ring of radius 150 has its left edge at x = 10,
    // inside the area's columns 8 to 11. The old edge at 320 - 150 = 170, squeezed to half the
    // width, would be at 85.
    EXPECT_TRUE (anyPaintIn (renderComponent (view), { 8, 219, 4, 6 })) << "a resize rebuilds the rings";
}
