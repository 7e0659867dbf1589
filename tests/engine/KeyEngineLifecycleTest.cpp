/*
 * Follows the engine from prepare through reset: the rates it derives, the moment each analysis
 * step comes, and how silence, non-finite input and restored results appear in its snapshots.
 * Tests that look at single steps collect them with an EngineHarness, the others read the engine
 * directly. Two restarts are told apart: prepare also sets the input sample count back to 0, while
 * reset clears the result and lets the count run on.
 */
#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "SnapshotCompare.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct RateRow
{
    double hostRate;
    int decimation;
    double analysisRate;
};

// The decimation is the host rate over 12000, rounded and at least 1: 88200 / 12000 = 7.35 gives
// 7, hence 88200 / 7 = 12600, and 8000 / 12000 = 0.67 gives 1.
const RateRow rateTable[] = {
    { 44100.0, 4, 11025.0 },
    { 48000.0, 4, 12000.0 },
    { 88200.0, 7, 12600.0 },
    { 96000.0, 8, 12000.0 },
    { 192000.0, 16, 12000.0 },
    { 16000.0, 1, 16000.0 },
    { 8000.0, 1, 8000.0 },
    { 18000.0, 2, 9000.0 }, // 1.5 rounds away from zero
};
} // namespace

TEST (KeyEngineLifecycle, RatesFollowTheHostRate)
{
    for (const auto& row : rateTable)
    {
        KeyEngine engine;
        engine.prepare (row.hostRate);
        EXPECT_EQ (engine.getDecimation(), row.decimation) << row.hostRate;
        EXPECT_DOUBLE_EQ (engine.getAnalysisRate(), row.analysisRate) << row.hostRate;
    }
}

TEST (KeyEngineLifecycle, PreparedEnginePublishesTheEmptySnapshot)
{
    KeyEngine engine;
    engine.prepare (48000.0);
    const auto s = engine.readSnapshot();
    EXPECT_TRUE (snapshotsIdentical (s, KeyEngine::emptySnapshot()));
    EXPECT_EQ (s.key, -1);
    EXPECT_FALSE (s.confirmed);
    EXPECT_EQ (s.orbitCount, 0);
    EXPECT_EQ (s.bpm, 0.0f);
    // Unused orbit entries have to carry the no-key value too, not 0, which is a real key.
    for (const auto& entry : s.orbit)
        EXPECT_EQ (entry.key, -1);
}

TEST (KeyEngineLifecycle, FirstAnalysisStepComesAfterExactlyOneHop)
{
    for (double rate : { 44100.0, 88200.0, 16000.0 })
    {
        EngineHarness h (rate);
        // Leaves the engine in the middle of a hop: at 44100 Hz, 3 s are 132300 samples, or about
        // 32.3 hops of 4096. The reset below has to drop that partial hop for the counts to come
        // out.
        h.feed (testsignals::sine (440.0, rate, 3.0));
        h.engine.reset();
        h.steps.clear();
        h.inputSamplesAtStep.clear();
        // reset does not restart the input count, so the positions below are relative to this one.
        const auto before = h.engine.getInputSampleCount();

        // A hop is counted in samples after decimation, so in input samples it is longer: 1024 x 4
        // = 4096 at 44100 Hz.
        const int hopInput = KeyEngine::hopSize * h.engine.getDecimation();
        const std::vector<float> loud ((size_t) (3 * hopInput), 0.3f);
        // One sample short of a hop must publish nothing; the single sample after it completes the
        // step.
        h.engine.process (loud.data(), hopInput - 1);
        EXPECT_TRUE (h.steps.empty());
        EXPECT_TRUE (snapshotsIdentical (h.engine.readSnapshot(), KeyEngine::emptySnapshot()));

        h.engine.process (loud.data(), 1);
        ASSERT_EQ (h.steps.size(), 1u);
        EXPECT_EQ (h.inputSamplesAtStep[0], before + hopInput);

        // One block that spans two hops must still give two separate steps.
        h.engine.process (loud.data(), 2 * hopInput);
        ASSERT_EQ (h.steps.size(), 3u);
        EXPECT_EQ (h.inputSamplesAtStep[2], before + 3 * hopInput);
    }
}

TEST (KeyEngineLifecycle, InputSampleCountRestartsOnlyWithPrepare)
{
    KeyEngine engine;
    engine.prepare (48000.0);
    const std::vector<float> block (777, 0.1f);
    engine.process (block.data(), (int) block.size());
    engine.reset();
    engine.process (block.data(), (int) block.size());
    // 2 x 777 samples, counted across the reset.
    EXPECT_EQ (engine.getInputSampleCount(), 1554);
    engine.prepare (44100.0);
    EXPECT_EQ (engine.getInputSampleCount(), 0);
}

TEST (KeyEngineLifecycle, NonFiniteInputActsLikeZeros)
{
    auto clean = testsignals::chord ({ 60, 64, 67 }, 48000.0, 8.0);
    auto poisoned = clean;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (size_t i = 48000; i < 52000; ++i)
    {
        // NaN, infinity and minus infinity take turns, while the other signal gets zeros at the
        // same places. Equal snapshots then show that bad samples are replaced before they can
        // stay in any filter state.
        poisoned[i] = (i % 3 == 0) ? nan : (i % 3 == 1 ? inf : -inf);
        clean[i] = 0.0f;
    }

    EngineHarness a (48000.0), b (48000.0);
    a.feed (clean);
    b.feed (poisoned);
    ASSERT_EQ (a.steps.size(), b.steps.size());
    // 8 s are 384000 samples, or 93 full hops of 4096. The check keeps the loop below from passing
    // on too few steps.
    ASSERT_GT (a.steps.size(), 80u);

    for (size_t i = 0; i < a.steps.size(); ++i)
    {
        ASSERT_TRUE (snapshotIsFinite (b.steps[i])) << "step " << i;
        ASSERT_TRUE (snapshotsIdentical (a.steps[i], b.steps[i])) << "step " << i;
    }
}

TEST (KeyEngineLifecycle, ActiveSecondsCountsOnlyStepsWithSignal)
{
    // 40 hops of sine, then silence: the window still holds sine for 7 more steps, and the
    // filters' ring-down after the cut for one more; from then on it is silent.
    EngineHarness h (48000.0);
    const int hopInput = KeyEngine::hopSize * 4;
    auto tone = testsignals::sine (1000.0, 48000.0, 40.0 * hopInput / 48000.0, 0.35);
    ASSERT_EQ (tone.size(), (size_t) (40 * hopInput));
    h.feed (tone);
    h.feed (std::vector<float> ((size_t) (40 * hopInput), 0.0f));
    ASSERT_EQ (h.steps.size(), 80u);

    const double hop = 1024.0 / 12000.0;
    int stepsWithSignal = 0;
    float previous = 0.0f;
    for (size_t i = 0; i < h.steps.size(); ++i)
    {
        const double advance = h.steps[i].activeSeconds - previous;
        // A step adds either nothing or one whole hop, about 0.0853 s, never a part of one. The
        // tolerances cover the float rounding of the running sum.
        ASSERT_TRUE (std::abs (advance) < 1e-6 || std::abs (advance - hop) < 1e-5) << "step " << i;
        if (advance > hop / 2)
        {
            // The count equals the index only while every earlier step had signal, so a gap
            // followed by more signal fails here.
            ASSERT_EQ ((size_t) stepsWithSignal, i) << "signal steps must be contiguous from the start";
            ++stepsWithSignal;
        }
        previous = h.steps[i].activeSeconds;
    }

    // 40 hops of tone, 7 in which the window still holds some of it, and 1 of ring-down.
    EXPECT_EQ (stepsWithSignal, 48);
    // The engine's own counter is a double, so it can be held to a much tighter limit than the
    // float in the snapshots.
    EXPECT_NEAR (KeyEngineTestAccess::activeSeconds (h.engine), stepsWithSignal * 1024 / 12000.0, 1e-9);
}

TEST (KeyEngineLifecycle, QuietSignalStaysBelowTheSilenceThreshold)
{
    // A 1 kHz sine's rms is its amplitude over sqrt 2; the threshold is rms 0.0025.
    EngineHarness quiet (48000.0), audible (48000.0);
    // 0.0033 / 1.414 is about 0.00233, just under the threshold; 0.0038 / 1.414 is about 0.00269,
    // just over it.
    quiet.feed (testsignals::sine (1000.0, 48000.0, 3.0, 0.0033));
    audible.feed (testsignals::sine (1000.0, 48000.0, 3.0, 0.0038));
    EXPECT_EQ (quiet.last().activeSeconds, 0.0f);
    EXPECT_GT (audible.last().activeSeconds, 2.0f);
}

TEST (KeyEngineLifecycle, RestoredResultShowsUntilEvidenceArrives)
{
    EngineHarness h (48000.0);
    h.engine.restoreResult (7, 0.8f, 123.0f);

    auto s = h.engine.readSnapshot();
    EXPECT_EQ (s.key, 7);
    EXPECT_FLOAT_EQ (s.score, 0.8f);
    EXPECT_FLOAT_EQ (s.certainty, 0.8f);
    EXPECT_TRUE (s.confirmed);
    EXPECT_FLOAT_EQ (s.bpm, 123.0f);

    // Silence brings no evidence, so each of the roughly 234 steps has to repeat the restored
    // values instead of publishing an empty result.
    h.feedSilence (20.0);
    ASSERT_GT (h.steps.size(), 200u);
    for (const auto& step : h.steps)
    {
        ASSERT_EQ (step.key, 7);
        ASSERT_FLOAT_EQ (step.certainty, 0.8f);
        ASSERT_TRUE (step.confirmed);
        ASSERT_FLOAT_EQ (step.bpm, 123.0f);
    }

    // reset also forgets the restored result: it must not come back with the steps that follow.
    h.engine.reset();
    EXPECT_TRUE (snapshotsIdentical (h.engine.readSnapshot(), KeyEngine::emptySnapshot()));
    h.feedSilence (2.0);
    EXPECT_EQ (h.last().key, -1);
    EXPECT_EQ (h.last().bpm, 0.0f);
}

TEST (KeyEngineLifecycle, RestoringNoKeyClearsTheCertainty)
{
    KeyEngine engine;
    engine.prepare (48000.0);
    // Certainty belongs to a key, so it falls to 0 without one, while score and tempo are kept as
    // given.
    engine.restoreResult (-1, 0.6f, 90.0f);
    const auto s = engine.readSnapshot();
    EXPECT_EQ (s.key, -1);
    EXPECT_FLOAT_EQ (s.score, 0.6f);
    EXPECT_EQ (s.certainty, 0.0f);
    EXPECT_FALSE (s.confirmed);
    EXPECT_FLOAT_EQ (s.bpm, 90.0f);
}

TEST (KeyEngineLifecycle, BusyLockSkipsOnlyThatPublication)
{
    EngineHarness h (48000.0);
    const int hopInput = KeyEngine::hopSize * 4;
    const std::vector<float> loud ((size_t) hopInput, 0.2f);

    // Stands in for a reader holding the lock. SpinLock is not re-entrant and process runs on this
    // same thread, so an engine that waited for the lock would hang here.
    KeyEngineTestAccess::publishLock (h.engine).enter();
    h.engine.process (loud.data(), hopInput);
    KeyEngineTestAccess::publishLock (h.engine).exit();

    // The observer still gets the step; only the copy for readers is skipped.
    ASSERT_EQ (h.steps.size(), 1u);
    EXPECT_EQ (h.engine.readSnapshot().activeSeconds, 0.0f);
    EXPECT_GT (h.steps[0].activeSeconds, 0.0f);

    h.engine.process (loud.data(), hopInput);
    // The next step publishes its full state, so nothing of the skipped one has to be made up for.
    EXPECT_TRUE (snapshotsIdentical (h.engine.readSnapshot(), h.steps[1]));
}

TEST (KeyEngineLifecycle, UnpreparedEngineIgnoresInput)
{
    KeyEngine engine;
    const std::vector<float> block (100000, 0.5f);
    engine.process (block.data(), (int) block.size());
    EXPECT_TRUE (snapshotsIdentical (engine.readSnapshot(), KeyEngine::emptySnapshot()));
}

TEST (KeyEngineLifecycle, RestoredValuesOutOfRangeShowNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 24 comes right after the twelve major and twelve minor keys, and -2 lies just below the -1
    // that means no key.
    for (int key : { 24, 99, -2, -1000 })
    {
        KeyEngine engine;
        engine.prepare (48000.0);
        engine.restoreResult (key, 0.7f, 120.0f);
        const auto s = engine.readSnapshot();
        EXPECT_EQ (s.key, -1) << key;
        EXPECT_FALSE (s.confirmed) << key;
        EXPECT_EQ (s.certainty, 0.0f) << key;
    }

    KeyEngine engine;
    engine.prepare (48000.0);
    // A valid key survives bad numbers beside it: a NaN score or tempo is read as 0, and the
    // certainty with it.
    engine.restoreResult (5, nan, nan);
    const auto s = engine.readSnapshot();
    EXPECT_EQ (s.key, 5);
    EXPECT_EQ (s.score, 0.0f);
    EXPECT_EQ (s.certainty, 0.0f);
    EXPECT_EQ (s.bpm, 0.0f);
}
