#include "engine/ChordEvidence.h"
#include "engine/KeyDecision.h"
#include "engine/KeyScorer.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

namespace
{
// Indexed by semitones above the tonic, not by pitch class. Each row sums to zero and has squares
// summing to one, within rounding, so correlating with a template needs only the heard profile to
// be centred and scaled.
const double majorRounded[12] { 0.5522, -0.2993, 0.0395, -0.2885, 0.2725, 0.1732, -0.2681, 0.3595, -0.2821, 0.0588, -0.3610, 0.0433 };
const double minorRounded[12] { 0.5570, -0.2916, 0.0205, 0.3767, -0.3007, 0.0938, -0.3075, 0.3049, 0.0729, -0.2904, -0.2885, 0.0528 };

const double noBass[12] {};
// With no variation there is nothing to correlate, so this profile adds 0 to every key and leaves
// the other terms visible on their own.
const double flatProfile[12] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
const double noChords[24] {};

// Keys not listed score 0, and the order of the list does not matter because each score is stored
// at its key's index.
RankedKeys rankWith (std::initializer_list<std::pair<int, double>> raised, int keyHint = -1)
{
    double scores[24] {};
    for (auto [key, score] : raised)
        scores[key] = score;
    return KeyScorer::rankScores (scores, keyHint);
}
} // namespace

TEST (KeyScoring, TemplatesMatchTheRoundedTable)
{
    KeyScorer scorer;
    const auto& profiles = scorer.getProfiles();

    for (int tonic = 0; tonic < 12; ++tonic)
        for (int degree = 0; degree < 12; ++degree)
        {
            // The templates are stored by absolute pitch class, so the degree has to be rotated by
            // the tonic. For A minor, tonic 9 and degree 3 give pitch class 0, so profiles[21][0]
            // must be near 0.3767. The tolerance is half a unit of the table's last digit.
            const int pc = (tonic + degree) % 12;
            ASSERT_NEAR (profiles[tonic][pc], majorRounded[degree], 0.00005) << tonic << " " << degree;
            ASSERT_NEAR (profiles[12 + tonic][pc], minorRounded[degree], 0.00005) << tonic << " " << degree;
        }
}

TEST (KeyScoring, HarmonyWeightsByKeyAndChord)
{
    struct Row
    {
        int key, chord;
        double weight;
    };
    // The weight depends on the chord's distance from the tonic and on both modes: C in G major
    // (7, 0) weighs 0.7, just as F in C major (0, 5) does. Chords outside the key get -0.5. A
    // minor accepts both E major at 0.85 and E minor at 0.45, so the major dominant is not treated
    // as foreign.
    const Row rows[] = {
        { 0, 0, 1.0 },
        { 0, 7, 0.85 },
        { 0, 5, 0.7 },
        { 0, 21, 0.6 },
        { 0, 14, 0.5 },
        { 0, 16, 0.35 },
        { 0, 2, -0.5 },
        { 0, 12, -0.5 },
        { 21, 21, 1.0 },
        { 21, 14, 0.7 },
        { 21, 16, 0.45 },
        { 21, 4, 0.85 },
        { 21, 5, 0.7 },
        { 21, 7, 0.6 },
        { 21, 0, 0.55 },
        { 21, 2, 0.3 },
        { 21, 9, -0.5 },
        { 7, 0, 0.7 },
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ (KeyScorer::harmonyWeight (row.key, row.chord), row.weight) << row.key << " " << row.chord;
}

TEST (KeyScoring, HandWorkedScores)
{
    KeyScorer scorer;
    double scores[24];

    // Flat profile, nothing else: only the minor preference and the key hint remain.
    scorer.scoreKeys (flatProfile, noChords, { noBass, 17 }, scores);
    // Key 17 is minor and hinted, so it gets both parts: 0.02 + 0.16 = 0.18.
    for (int k = 0; k < 24; ++k)
        EXPECT_DOUBLE_EQ (scores[k], (k >= 12 ? 0.02 : 0.0) + (k == 17 ? 0.16 : 0.0)) << k;

    // Only C major chords heard: harmony alone decides (1.25 x weight, clamped to 1).
    double chords[24] {};
    chords[0] = 3.0;
    // The total of 3.0 must not matter, only each chord's share of it. C major gets 1.25 x 1.0,
    // clamped to 1, so 0.55; G major gets 0.55 x 1.25 x 0.7 = 0.48125. D major shows that a
    // foreign chord pulls a score below zero.
    scorer.scoreKeys (flatProfile, chords, { noBass, -1 }, scores);
    EXPECT_DOUBLE_EQ (scores[0], 0.55);
    EXPECT_DOUBLE_EQ (scores[7], 0.55 * 1.25 * 0.7);
    EXPECT_DOUBLE_EQ (scores[21], 0.55 * 1.25 * 0.55 + 0.02);
    EXPECT_DOUBLE_EQ (scores[2], 0.55 * -0.625);

    // Bass on C: 0.06 for both keys on C, half of it for a half-strength pitch class.
    const double bass[12] { 2.0, 0, 0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0 };
    scorer.scoreKeys (flatProfile, noChords, { bass, -1 }, scores);
    EXPECT_DOUBLE_EQ (scores[0], 0.06);
    // C minor adds the minor preference to its bass share: 0.06 + 0.02.
    EXPECT_DOUBLE_EQ (scores[12], 0.08);
    EXPECT_DOUBLE_EQ (scores[7], 0.03);
    EXPECT_DOUBLE_EQ (scores[1], 0.0);
}

TEST (KeyScoring, ProfileCorrelationPicksTheKey)
{
    KeyScorer scorer;
    // A minor's own template, raised and scaled: correlation 1 with key 21.
    double profile[12];
    // Correlation ignores an added constant and a positive factor, so 3.0 and 2.0 must leave no
    // trace in the score.
    for (int i = 0; i < 12; ++i)
        profile[i] = 3.0 + 2.0 * scorer.getProfiles()[21][i];

    double scores[24];
    scorer.scoreKeys (profile, noChords, { noBass, -1 }, scores);
    // Without chord evidence the correlation counts in full: 1 plus the 0.02 minor preference.
    // Rounding in the correlation is why this is not an exact comparison.
    EXPECT_NEAR (scores[21], 1.02, 1e-12);
    const auto ranked = scorer.rankKeys (profile, noChords, { noBass, -1 });
    EXPECT_EQ (ranked.keys[0], 21);
}

TEST (KeyScoring, RankingTiesKeepTheLowerKeyHigher)
{
    // Both pairs are listed with the higher key first, so a ranking that followed the order of the
    // list would fail.
    const auto ranked = rankWith ({ { 15, 0.7 }, { 3, 0.7 }, { 20, 0.5 }, { 1, 0.5 } });
    EXPECT_EQ (ranked.keys[0], 3);
    EXPECT_EQ (ranked.keys[1], 15);
    EXPECT_EQ (ranked.keys[2], 1);
    EXPECT_EQ (ranked.keys[3], 20);

    const auto allEqual = rankWith ({});
    for (int place = 0; place < 4; ++place)
    {
        EXPECT_EQ (allEqual.keys[place], place);
        EXPECT_EQ (allEqual.scores[place], 0.0);
    }
}

TEST (KeyScoring, HintedRelativeKeyTakesFirstPlace)
{
    // C major 0.80 just ahead of A minor 0.77, and the opening hinted at A minor.
    auto ranked = rankWith ({ { 0, 0.80 }, { 21, 0.77 }, { 5, 0.5 } }, 21);
    EXPECT_EQ (ranked.keys[0], 21);
    EXPECT_EQ (ranked.keys[1], 0);
    // Only the keys change places. The scores stay in descending order, so after a swap scores[0]
    // is still the 0.80 that C major earned, not the hinted key's own score.
    EXPECT_DOUBLE_EQ (ranked.scores[0], 0.80);
    EXPECT_DOUBLE_EQ (ranked.scores[1], 0.77);

    // No swap without the hint, with too wide a gap, or for a key that is not relative.
    EXPECT_EQ (rankWith ({ { 0, 0.80 }, { 21, 0.77 } }, 0).keys[0], 0);
    EXPECT_EQ (rankWith ({ { 0, 0.80 }, { 21, 0.70 } }, 21).keys[0], 0);
    // E minor is within 0.02 of C major, but its relative is G major, so the hint cannot lift it.
    EXPECT_EQ (rankWith ({ { 0, 0.80 }, { 16, 0.78 } }, 16).keys[0], 0);

    // Minor first, its relative major hinted.
    EXPECT_EQ (rankWith ({ { 21, 0.80 }, { 0, 0.79 } }, 0).keys[0], 0);
}

// Worked by hand from the templates, the harmony weights and each profile's rules.
TEST (KeyScoring, EachProfileRanksTheWorkedCases)
{
    constexpr auto classic = EngineProfile::classic;
    constexpr auto refined = EngineProfile::refined;
    constexpr int autoMode = 0, beat = 1, voz = 2;

    struct Case
    {
        const char* name;
        double profile[12];
        std::vector<std::pair<int, double>> chords;
        int keyHint;
    };
    const Case scale { "C major scale, C and G chords, G hinted", { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 }, { { 0, 0.6 }, { 7, 0.4 } }, 7 };
    const Case voice { "a sung line on C, E minor chords", { 3, 0, 1, 0, 2, 1, 0, 2, 0, 1, 0, 0.5 }, { { 16, 1.0 } }, -1 };
    const Case relative { "flat profile, C and A minor chords", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { { 0, 1.0 }, { 21, 0.9 } }, 21 };
    const Case relativeUnhinted { relative.name, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { { 0, 1.0 }, { 21, 0.9 } }, -1 };

    struct Row
    {
        const Case& input;
        EngineProfile profile;
        int source;
        bool vocalLike;
        int key;
        double score;
    };
    const Row rows[] = {
        // The hint's bonus makes G major win in classic only.
        { scale, classic, beat, false, 7, 0.998467 },
        { scale, refined, beat, false, 0, 0.944993 },
        // A voice: refined ignores the chord detector's E minor.
        { voice, classic, voz, false, 16, 0.807099 },
        { voice, refined, voz, false, 0, 0.966298 },
        { voice, refined, autoMode, true, 0, 0.966298 },
        { voice, classic, autoMode, true, 16, 0.807099 },
        { voice, refined, autoMode, false, 16, 0.807099 },
        { voice, refined, beat, true, 16, 0.807099 },
        // The hint still settles a close relative key, bonus or not.
        { relative, classic, beat, false, 21, 0.704671 },
        { relative, refined, beat, false, 21, 0.55 },
        { relativeUnhinted, refined, beat, false, 0, 0.55 },
    };

    KeyScorer scorer;
    for (const auto& row : rows)
    {
        double chords[24] {};
        for (auto [chord, weight] : row.input.chords)
            chords[chord] = weight;

        // The profile as the engine mixes it for the source; no instrumental bass.
        double mixed[12];
        mixChroma (row.profile, row.source, row.vocalLike, row.input.profile, noBass, row.input.profile, mixed);

        const auto context = keyContextFor (row.profile, row.source, row.vocalLike, noBass, row.input.keyHint);
        const auto ranked = scorer.rankKeys (mixed, chords, context);
        SCOPED_TRACE (std::string (row.input.name) + ", " + profileName (row.profile) + ", source " + std::to_string (row.source) + (row.vocalLike ? ", voice" : ""));
        EXPECT_EQ (ranked.keys[0], row.key) << keyName (ranked.keys[0]);
        EXPECT_NEAR (ranked.scores[0], row.score, 1e-6);
    }
}

TEST (ChordEvidence, MatchesTriadsWithHandWorkedScores)
{
    double chroma[12] {}, bass[12] {};
    chroma[0] = chroma[4] = chroma[7] = 1.0 / 3.0;

    auto match = ChordEvidence::matchChord (chroma, bass);
    EXPECT_EQ (match.chord, 0);
    // This is a cosine: the triad's three tone weights add up to 2.7 and their squares to 2.45,
    // while the chroma has length sqrt(3) / 3. The result is about 0.996, short of 1 because the
    // chroma's three tones are equal and the weights are not.
    EXPECT_NEAR (match.score, 2.7 / 3.0 / (std::sqrt (3.0) / 3.0 * std::sqrt (2.45)), 1e-12);

    bass[9] = 1.0; // A in the bass turns it into A minor's seventh... A minor wins
    // The chroma still holds only C, E and G, so the missing root of A minor comes from the bass
    // alone.
    match = ChordEvidence::matchChord (chroma, bass);
    EXPECT_EQ (match.chord, 21);

    const double flat[12] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    const double none[12] {};
    match = ChordEvidence::matchChord (flat, none);
    EXPECT_EQ (match.chord, 0); // every triad ties
    EXPECT_LT (match.score, ChordEvidence::acceptScore);

    // Silence must give no chord at all, unlike the flat chroma, which still names a triad with a
    // low score.
    EXPECT_EQ (ChordEvidence::matchChord (none, none).chord, -1);
}

TEST (ChordEvidence, UnsureChordsChangeNothingAndTheHintIsSetOnce)
{
    ChordEvidence evidence;
    evidence.reset();
    const double hop = 1024.0 / 12000.0;
    double cMajor[12] {}, gMajor[12] {}, none[12] {};
    cMajor[0] = cMajor[4] = cMajor[7] = 1.0 / 3.0;
    gMajor[7] = gMajor[11] = gMajor[2] = 1.0 / 3.0;
    const double flat[12] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };

    // The last argument runs only from 0 to 0.9, so these calls build up evidence for C but cannot
    // set the hint yet.
    for (int i = 0; i < 10; ++i)
        evidence.detect (cMajor, none, 1.0, hop, 0.1 * i);
    EXPECT_EQ (evidence.getKeyHint(), -1); // before 2.5 s of signal

    const double gainC = evidence.getLong()[0];
    const double shortC = evidence.getShort()[0];
    // Time is now past 2.5 s, yet a rejected chord returns before both the decay and the hint
    // decision. The exact comparison below would catch even one step of decay.
    evidence.detect (flat, none, 1.0, hop, 3.0);
    EXPECT_EQ (evidence.getLong()[0], gainC); // unsure: no decay either
    EXPECT_EQ (evidence.getKeyHint(), -1);

    evidence.detect (gMajor, none, 1.0, hop, 3.0);
    EXPECT_EQ (evidence.getKeyHint(), 0); // C has the most opening evidence
    // An accepted chord first fades all the evidence and then adds its own: the long memory has a
    // time constant of 120 s, the short one of 5 s. One hop of about 0.085 s leaves 0.9993 of the
    // long value and 0.983 of the short.
    EXPECT_NEAR (evidence.getLong()[0], gainC * std::exp (-hop / 120.0), 1e-12);
    EXPECT_NEAR (evidence.getShort()[0], shortC * std::exp (-hop / 5.0), 1e-12);
    // The first G adds its score less 0.4, about 0.596, times the weight passed in, here 1.0.
    // Nothing was stored for G before, so there is no faded remainder.
    EXPECT_NEAR (evidence.getLong()[7], (ChordEvidence::matchChord (gMajor, none).score - 0.4) * 1.0, 1e-12);

    // G now overtakes C in the long evidence, but a hint once set must not follow it.
    for (int i = 0; i < 200; ++i)
        evidence.detect (gMajor, none, 1.0, hop, 3.0 + i);
    EXPECT_EQ (evidence.getKeyHint(), 0);
    EXPECT_GT (evidence.getLong()[7], evidence.getLong()[0]);
}

// A C major scale with a strong tonic over a bass that only plays G: at classic's 0.6 the
// bass outweighs the tonic and G major wins (by 0.077); at refined's 0.3 C major does (by
// 0.040). The voice blend takes the same instrumental mix.
TEST (KeyScoring, RefinedDecisionMixesHalfAsMuchBass)
{
    const double chroma[12] { 5, 0, 2, 0, 3, 2, 0, 3, 0, 2, 0, 2 };
    double bass[12] {};
    bass[7] = 1.0;
    const double silentVoice[12] {};
    const int beat = 1, autoMode = 0;

    KeyScorer scorer;
    const struct
    {
        EngineProfile profile;
        int key;
        double score, runnerUpScore;
    } rows[] = {
        { EngineProfile::classic, 7, 0.776031, 0.698856 },
        { EngineProfile::refined, 0, 0.847943, 0.807614 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (profileName (row.profile));
        double mixed[12];
        mixChroma (row.profile, beat, false, chroma, bass, silentVoice, mixed);
        const double share = row.profile == EngineProfile::refined ? 0.3 : 0.6;
        EXPECT_NEAR (mixed[0], 5.0 / 19.0, 1e-12);
        EXPECT_NEAR (mixed[7], 3.0 / 19.0 + share, 1e-12);

        const auto ranked = scorer.rankKeys (mixed, noChords, keyContextFor (row.profile, beat, false, bass, -1));
        EXPECT_EQ (ranked.keys[0], row.key) << keyName (ranked.keys[0]);
        EXPECT_EQ (ranked.keys[1], 7 - row.key);
        EXPECT_NEAR (ranked.scores[0], row.score, 1e-6);
        EXPECT_NEAR (ranked.scores[1], row.runnerUpScore, 1e-6);

        // Auto hearing a voice: half the same instrumental mix, half the voice profile.
        double withVoice[12];
        const double voice[12] { 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 };
        mixChroma (row.profile, autoMode, true, chroma, bass, voice, withVoice);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR (withVoice[i], 0.5 * mixed[i] + 0.5 * voice[i], 1e-12) << i;
    }
}
