#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "TestSignals.h"

#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <numeric>

TEST (KeyEstimation, HeldCMajorTriadIsCMajor)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::chord ({ 48, 60, 64, 67, 72 }, 48000.0, 12.0));

    bool sawHint = false;
    for (const auto& step : h.steps)
    {
        // Confirmation needs 5 s of signal, while a hint may come from 2.5 s on. The time is
        // active time, not time since the start.
        if (step.activeSeconds < 5.0f)
        {
            ASSERT_FALSE (step.confirmed) << step.activeSeconds;
        }

        if (step.keyHint >= 0)
        {
            ASSERT_EQ (step.keyHint, 0);
            ASSERT_GE (step.activeSeconds, 2.5f);
            sawHint = true;
        }
    }

    EXPECT_TRUE (sawHint);
    EXPECT_EQ (h.last().key, 0);
    EXPECT_TRUE (h.last().confirmed);
    EXPECT_EQ (h.last().keyHint, 0);
    EXPECT_NEAR (h.last().chordShare[0], 1.0f, 1e-6);
}

namespace
{
// A singer-like line: one sine with a little vibrato moving between notes, no bass.
std::vector<float> sungLine (double sampleRate, double seconds)
{
    const int notes[] = { 64, 67, 69, 67, 64, 62, 60, 62 };
    std::vector<float> out ((size_t) (seconds * sampleRate));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        // Each note lasts half a second, so the eight notes repeat every 4 s.
        const int note = notes[(size_t) (t / 0.5) % 8];
        const double f = 440.0 * std::pow (2.0, (note - 69) / 12.0) * (1.0 + 0.003 * std::sin (testsignals::twoPi * 5.0 * t));
        // The phase is summed up instead of computed from t, so the wave stays continuous where
        // the note changes and no click adds false frequencies.
        phase += testsignals::twoPi * f / sampleRate;
        out[i] = (float) (0.3 * std::sin (phase) + 0.05 * std::sin (2.0 * phase));
    }
    return out;
}
} // namespace

TEST (KeyEstimation, CertaintyRampsAndANewBestKeyStartsLow)
{
    // C major, then a long stretch of E major: the best key changes on the way.
    EngineHarness h (44100.0);
    h.feed (testsignals::concat (testsignals::chord ({ 48, 60, 64, 67 }, 44100.0, 9.0),
                                 testsignals::chord ({ 52, 64, 68, 71 }, 44100.0, 40.0)));

    int bestKey = -1;
    int changes = 0;
    for (const auto& step : h.steps)
    {
        ASSERT_LE (step.certainty, 0.99f);
        // The cap rises by an eighth of the score per active second: half the score at 4 s, all of
        // it from 8 s on.
        ASSERT_LE (step.certainty, std::min (1.0f, step.activeSeconds * 0.125f) * step.score + 1e-6f);

        if (step.key >= 0 && step.key != bestKey)
        {
            // The first key found is exempt; only a key that replaces another one has to start at
            // 0.35 of its score or less, and unconfirmed.
            if (bestKey >= 0)
            {
                ASSERT_LE (step.certainty, 0.35f * step.score + 1e-6f);
                ASSERT_FALSE (step.confirmed);
            }
            ++changes;
            bestKey = step.key;
        }
    }

    // At least C major and then E major; other keys may lead for a while in between.
    EXPECT_GE (changes, 2);
    EXPECT_EQ (h.last().key, 4);
    EXPECT_TRUE (h.last().confirmed);
    EXPECT_GT (h.last().certainty, 0.8f);
}

TEST (KeyEstimation, OneKeyOpensTheOrbitWhenConfirmed)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::chord ({ 45, 57, 60, 64 }, 48000.0, 12.0));

    bool wasConfirmed = false;
    for (const auto& step : h.steps)
    {
        if (! wasConfirmed && step.confirmed)
        {
            ASSERT_EQ (step.orbitCount, 1); // in the very step that confirms
            EXPECT_EQ (step.orbit[0].startSeconds, 0.0f);
        }
        wasConfirmed = wasConfirmed || step.confirmed;
        // wasConfirmed already includes this step, so the count is 0 before the first confirmation
        // and 1 from that step on, even if a later step is not confirmed.
        ASSERT_EQ (step.orbitCount, step.confirmed || wasConfirmed ? 1 : 0);
        if (step.orbitCount == 1)
        {
            ASSERT_EQ (step.orbit[0].key, step.key);
        }
    }
    EXPECT_TRUE (wasConfirmed);
    EXPECT_EQ (h.last().key, 21);
}

TEST (KeyEstimation, VoiceModeWithoutPitchesKeepsTheRestoredKey)
{
    // Chords with several simultaneous notes give the pitch tracker no single period.
    EngineHarness h (48000.0);
    h.engine.restoreResult (7, 0.8f, 0.0f);
    h.engine.setSourceMode (2);
    h.feed (testsignals::chord ({ 48, 53, 59, 64, 70 }, 48000.0, 6.0));

    // Makes sure the premise holds: with a single pitched frame the restored key could rightly
    // give way.
    ASSERT_EQ (KeyEngineTestAccess::pitch (h.engine).getPitchedFrames(), 0);
    EXPECT_GT (h.last().activeSeconds, 5.0f);
    EXPECT_EQ (h.last().key, 7);
    EXPECT_FLOAT_EQ (h.last().certainty, 0.8f);
    EXPECT_TRUE (h.last().confirmed);

    // The same evidence read instrumentally gives an answer at once.
    h.engine.setSourceMode (1);
    // 0.1 s is 4800 samples, enough for one more hop of 4096, so a single step has to replace the
    // restored key.
    h.feed (testsignals::chord ({ 48, 53, 59, 64, 70 }, 48000.0, 0.1));
    EXPECT_NE (h.last().key, 7);
}

TEST (KeyEstimation, SoloVoiceIsRecognisedAfter200PitchFrames)
{
    EngineHarness h (48000.0);
    h.feed (sungLine (48000.0, 10.0));

    for (size_t i = 0; i < h.steps.size(); ++i)
    {
        // 200 pitch frames are 200 x 256 / 12000 = 4.27 s.
        if ((double) h.inputSamplesAtStep[i] / 48000.0 < 4.2)
        {
            ASSERT_FALSE (h.steps[i].vocalLike) << i;
        }
    }
    EXPECT_TRUE (h.last().vocalLike);
    EXPECT_LT (h.last().lowEnergyRatio, 0.12f);

    // With a bass line under it, it is no longer a solo voice.
    auto withBass = sungLine (48000.0, 10.0);
    // As strong as the voice's main partial, so the low share rises past the 0.12 that the solo
    // line stayed under.
    const auto bass = testsignals::sine (55.0, 48000.0, 10.0, 0.3);
    for (size_t i = 0; i < withBass.size(); ++i)
        withBass[i] += bass[i];

    EngineHarness band (48000.0);
    band.feed (withBass);
    EXPECT_FALSE (band.last().vocalLike);
    EXPECT_GT (band.last().lowEnergyRatio, 0.12f);
}

namespace
{
// Each analysis step's weight in the long chroma, read back from its total: a step with
// signal adds its weight (its chroma sums to 1) to the decayed total of the step before.
std::vector<double> stepWeights (EngineProfile profile, const std::vector<float>& signal)
{
    EngineHarness h (48000.0);
    h.engine.setProfile (profile);
    std::vector<double> weights;
    double previous = 0.0;
    h.engine.setPublicationObserver ([&] (const KeySnapshot&)
                                     {
                                         const auto& chroma = KeyEngineTestAccess::spectral (h.engine).getChromaLong();
                                         const double total = std::accumulate (std::begin (chroma), std::end (chroma), 0.0);
                                         weights.push_back (total - std::exp (-(1024.0 / 12000.0) / 120.0) * previous);
                                         previous = total; });
    h.feed (signal);
    return weights;
}
} // namespace

// Refined divides a step's weight by 1 + 3 x its onsets over their mean: the steps on a
// drum hit count far less than the steady chord around them, where classic lets the hit's
// loudness count in full.
TEST (KeyEstimation, RefinedStepsOnAHitWeighLess)
{
    const double rate = 48000.0;
    auto signal = testsignals::chord ({ 48, 60, 64, 67 }, rate, 6.0, 0.05);
    const auto hits = testsignals::clickTrack (30.0, rate, 6.0); // at 0, 2 and 4 s
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += hits[i];

    const auto classic = stepWeights (EngineProfile::classic, signal);
    const auto refined = stepWeights (EngineProfile::refined, signal);
    ASSERT_EQ (classic.size(), refined.size());

    // The steps whose hop holds the hit at 2 s against those a second later.
    const auto hop = 1024.0 / 12000.0;
    const auto stepAt = [&] (double seconds)
    { return (size_t) (seconds / hop); };
    double hitShare = 1e9, steadyShare = 0.0;
    for (size_t k = stepAt (2.0); k <= stepAt (2.0) + 1; ++k)
        hitShare = std::min (hitShare, refined[k] / classic[k]);
    for (size_t k = stepAt (3.0); k < stepAt (3.5); ++k)
        steadyShare += refined[k] / classic[k] / (double) (stepAt (3.5) - stepAt (3.0));

    EXPECT_LT (hitShare, 0.5 * steadyShare) << "hit " << hitShare << ", steady " << steadyShare;
    for (size_t k = 0; k < classic.size(); ++k)
        ASSERT_LE (refined[k], classic[k] + 1e-9) << "step " << k;
}
