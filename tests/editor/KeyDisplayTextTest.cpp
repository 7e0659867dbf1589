/*
 * Checks the functions that turn a KeySnapshot into the words on the display, without any
 * component or drawing. The cases pin down how keys are numbered: 0 to 11 are the major keys from
 * C upwards, 12 to 23 the minor ones, and -1 means no key. Several functions also take a separate
 * flag for whether a key is shown or the plugin is listening, and that flag outweighs the key in
 * the snapshot.
 */
#include "editor/KeyDisplayText.h"

#include <gtest/gtest.h>

using namespace keydisplay;

namespace
{
// The byte escapes in these tests are UTF-8, which JUCE has to be told; a plain char pointer is
// taken as ASCII.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Builds a snapshot that is not marked confirmed; -1 leaves an alternative empty. Three active
// seconds is well past the 0.3 at which the status line stops asking for playback.
KeySnapshot searchingSnapshot (int key, int alt0, int alt1, int alt2)
{
    KeySnapshot snapshot;
    snapshot.key = key;
    snapshot.altKeys[0] = alt0;
    snapshot.altKeys[1] = alt1;
    snapshot.altKeys[2] = alt2;
    snapshot.activeSeconds = 3.0f;
    return snapshot;
}

KeySnapshot shownSnapshot (int key)
{
    auto snapshot = searchingSnapshot (key, -1, -1, -1);
    snapshot.confirmed = true;
    return snapshot;
}
} // namespace

TEST (KeyDisplayText, GhostCyclesThroughCandidatesFourTimesASecond)
{
    // The four quarters stand for the key and its three alternatives, in that order. At 1.85 s the
    // fourth quarter is running, so the candidate is 16, E minor, shown as "E".
    const auto snapshot = searchingSnapshot (7, 4, -1, 16);

    // Every quarter of every second, including later seconds: the missing third
    // alternative falls back to the key itself, the minor one shows its tonic only.
    const char* expected[4] { "G", "E", "G", "E" };
    for (int second = 0; second < 3; ++second)
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            // The extra 0.1 puts the clock inside its quarter, away from rounding at the edges.
            // The exact edges are checked below: 0.5 and 0.75 already belong to the quarter they
            // start.
            const double clock = second + quarter * 0.25 + 0.1;
            EXPECT_EQ (ghostText (snapshot, clock, true), expected[quarter]) << clock;
        }

    EXPECT_EQ (ghostKey (snapshot, 0.5), 7);
    EXPECT_EQ (ghostKey (snapshot, 0.75), 16);
}

TEST (KeyDisplayText, GhostIsQuestionMarkWithoutCandidateOrWhilePaused)
{
    EXPECT_EQ (ghostText (KeySnapshot {}, 0.0, true), "?");
    EXPECT_EQ (ghostText (searchingSnapshot (7, 4, -1, 16), 0.3, false), "?");

    // A key with flats keeps its whole name, accidental included.
    EXPECT_EQ (ghostText (searchingSnapshot (15, -1, -1, -1), 0.3, true), "Eb");
    EXPECT_EQ (ghostText (searchingSnapshot (6, -1, -1, -1), 0.3, true), "F#");
}

TEST (KeyDisplayText, GlyphSplitsLetterFromAccidental)
{
    struct Case
    {
        int key;
        const char* letter;
        const char* accidental;
    };
    // Only the tonic counts, so 18 (12 + 6) gives F sharp and 15 (12 + 3) gives E flat, with the
    // minor mode dropped.
    const Case cases[] { { 0, "C", "" }, { 1, "D", "b" }, { 18, "F", "#" }, { 15, "E", "b" }, { 21, "A", "" } };

    for (const auto& c : cases)
    {
        const auto parts = glyphParts (c.key);
        EXPECT_EQ (parts.letter, c.letter) << c.key;
        EXPECT_EQ (parts.accidental, c.accidental) << c.key;
    }
}

TEST (KeyDisplayText, ModeWordByState)
{
    EXPECT_EQ (modeWord (true, 0), "MAJOR");
    EXPECT_EQ (modeWord (true, 11), "MAJOR");
    EXPECT_EQ (modeWord (true, 12), "MINOR");
    EXPECT_EQ (modeWord (false, 12), utf8 ("\xc2\xb7 \xc2\xb7 \xc2\xb7"));
}

TEST (KeyDisplayText, StatusLineFollowsFirstRuleThatApplies)
{
    // Being paused wins over everything, even a shown key. After that comes the shown key with its
    // scale, then the call to press play below 0.3 active seconds, and last the searching text,
    // which starts at exactly 0.3.
    const auto paused = utf8 ("PAUSADO: CLIC EN LA ESFERA PARA SEGUIR");

    EXPECT_EQ (statusLine (shownSnapshot (21), true, true),
               utf8 ("LA MENOR  \xc2\xb7  A B C D E F G"));
    EXPECT_EQ (statusLine (shownSnapshot (15), true, true),
               utf8 ("MIb MENOR  \xc2\xb7  Eb F Gb Ab Bb B Db"));
    EXPECT_EQ (statusLine (shownSnapshot (21), true, false), paused);

    KeySnapshot fresh;
    EXPECT_EQ (statusLine (fresh, false, true), utf8 ("DALE PLAY A TU BEAT O ACAPELLA\xe2\x80\xa6"));
    EXPECT_EQ (statusLine (fresh, false, false), paused);

    fresh.activeSeconds = 0.29f;
    EXPECT_EQ (statusLine (fresh, false, true), utf8 ("DALE PLAY A TU BEAT O ACAPELLA\xe2\x80\xa6"));
    fresh.activeSeconds = 0.3f;
    EXPECT_EQ (statusLine (fresh, false, true), utf8 ("BUSCANDO LA TONALIDAD\xe2\x80\xa6"));
}

TEST (KeyDisplayText, ChipsShowDashWithoutKey)
{
    const auto dash = utf8 (placeholder);
    EXPECT_EQ (dash, utf8 ("\xe2\x80\x94"));

    // Key 21 is valid here, so the dash comes from the flag and not from the key number.
    EXPECT_EQ (relativeChipText (false, 21), dash);
    EXPECT_EQ (camelotChipText (false, 21), dash);
    // The relative major lies three semitones above the minor tonic: 21 is tonic 9, and 9 + 3
    // wraps round to 0, C. The last check goes the other way, from C to A.
    EXPECT_EQ (relativeChipText (true, 21), "C MAJOR");
    EXPECT_EQ (camelotChipText (true, 21), "8A");
    EXPECT_EQ (relativeChipText (true, 0), "A MINOR");
}

TEST (KeyDisplayText, BpmHasNoDecimalsWhenWhole)
{
    struct Case
    {
        float bpm;
        const char* text;
    };
    const Case cases[] { { 97.0f, "97" }, { 97.5f, "97.5" }, { 120.0f, "120" }, { 128.4f, "128.4" } };

    for (const auto& c : cases)
        EXPECT_EQ (bpmText (c.bpm), c.text) << c.bpm;

    // Zero, negative and NaN tempos all count as unknown, so none of them is ever printed as a
    // number.
    EXPECT_EQ (bpmText (0.0f), utf8 (placeholder));
    EXPECT_EQ (bpmText (-1.0f), utf8 (placeholder));
    EXPECT_EQ (bpmText (std::numeric_limits<float>::quiet_NaN()), utf8 (placeholder));
}

TEST (KeyDisplayText, CertaintyUsesScoreOnlyWhileShown)
{
    KeySnapshot snapshot = shownSnapshot (7);
    snapshot.score = 0.9f;
    snapshot.certainty = 0.7f;

    // While the key is shown, a score of 0.9 lifts the figure to 88 although the certainty is 0.7;
    // a certainty of 0.95 is higher still and is used instead. While it is not shown, only the
    // certainty counts.
    EXPECT_EQ (certaintyPercent (snapshot, true), 88);
    EXPECT_EQ (certaintyPercent (snapshot, false), 70);

    snapshot.certainty = 0.95f;
    EXPECT_EQ (certaintyPercent (snapshot, true), 95);
    EXPECT_EQ (certaintyPercent (KeySnapshot {}, false), 0);
}

TEST (KeyDisplayText, AlternativesListAtMostTwo)
{
    auto snapshot = shownSnapshot (7);
    snapshot.altKeys[0] = 16;
    snapshot.altKeys[1] = 3;
    snapshot.altKeys[2] = 9;
    snapshot.altScores[0] = 0.614f;
    snapshot.altScores[1] = 0.426f;
    snapshot.altScores[2] = 0.3f;

    const auto runs = alternativeRuns (snapshot, true);
    // One introduction plus a name and a percentage for each of two alternatives makes five runs.
    // Percentages are rounded, so 0.426 becomes 43%.
    ASSERT_EQ (runs.size(), 5u);
    EXPECT_EQ (runs[0].text, utf8 ("tambi\xc3\xa9n: "));
    EXPECT_FALSE (runs[0].strong);
    EXPECT_EQ (runs[1].text, "E Minor ");
    EXPECT_TRUE (runs[1].strong);
    EXPECT_EQ (runs[2].text, "61%    ");
    EXPECT_EQ (runs[3].text, "Eb Major ");
    EXPECT_EQ (runs[4].text, "43%    ");

    snapshot.altKeys[1] = -1;
    // The third alternative does not move up into the gap: just the introduction and one pair
    // remain. With both places empty the introduction goes too.
    EXPECT_EQ (alternativeRuns (snapshot, true).size(), 3u);

    snapshot.altKeys[0] = -1;
    EXPECT_TRUE (alternativeRuns (snapshot, true).empty());

    snapshot.altKeys[0] = 16;
    EXPECT_TRUE (alternativeRuns (snapshot, false).empty());
}

TEST (KeyDisplayText, ToastFadesOverItsLastThreeTenths)
{
    EXPECT_FLOAT_EQ (toastAlpha (1.8), 1.0f);
    EXPECT_FLOAT_EQ (toastAlpha (0.3), 1.0f);
    // Alpha is the remaining time divided by 0.3 and held between 0 and 1, so 0.15 s gives one
    // half and a slightly negative rest stays at 0.
    EXPECT_FLOAT_EQ (toastAlpha (0.15), 0.5f);
    EXPECT_FLOAT_EQ (toastAlpha (0.0), 0.0f);
    EXPECT_FLOAT_EQ (toastAlpha (-0.01), 0.0f);
}
