#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "TestSignals.h"

#include "engine/TempoTracker.h"

#include <gtest/gtest.h>

namespace
{
struct HistoryRow
{
    std::vector<double> history;
    double bpm;
};

// An envelope of unit pulses every period values.
std::vector<double> pulses (int count, int period)
{
    std::vector<double> x ((size_t) count, 0.0);
    for (int i = 0; i < count; i += period)
        x[(size_t) i] = 1.0;
    return x;
}

TempoEstimate estimate (std::vector<double> x, double envelopeRate = 100.0)
{
    std::vector<double> acf ((size_t) std::ceil (envelopeRate) + 2);
    return TempoTracker::estimateFromEnvelope (x.data(), (int) x.size(), envelopeRate, acf.data());
}
} // namespace

TEST (Tempo, HistoryMedians)
{
    const HistoryRow rows[] = {
        { { 120, 121, -1, 119 }, 120 },
        { { 120, -1, -1 }, 0 },
        { { -1, -1, -1, -1, -1, 120, 121, 122, 123 }, 0 }, // 2 x 4 < 9
        { { -1, -1, -1, -1, 120, 121, 122, 123, 124 }, 122 }, // 2 x 5 >= 9
        { { 100, 110, 120, 130 }, 120 }, // the upper of the middle two
        { { 119.5 }, 120 }, // halves away from zero
        { { 120.49, 90.2 }, 120 },
        { {}, 0 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (TempoTracker::tempoFromHistory (row.history.data(), (int) row.history.size()), row.bpm)
            << ::testing::PrintToString (row.history);
}

TEST (Tempo, EnvelopeEstimates)
{
    auto e = estimate (pulses (1024, 50));
    ASSERT_TRUE (e.made);
    EXPECT_NEAR (e.bpm, 120.0, 0.01);

    // 240 BPM's lag 25 lies outside 30..100: the estimate falls on lag 50.
    e = estimate (pulses (1024, 25));
    ASSERT_TRUE (e.made);
    EXPECT_NEAR (e.bpm, 120.0, 0.01);

    e = estimate (pulses (1024, 60)); // 100 BPM
    EXPECT_NEAR (e.bpm, 100.0, 0.01);

    EXPECT_FALSE (estimate (std::vector<double> (1024, 0.7)).made); // flat: no estimate

    std::vector<double> noise (1024);
    unsigned state = 42u;
    for (auto& v : noise)
    {
        state = state * 1664525u + 1013904223u;
        v = (double) (state >> 8) / 16777216.0;
    }
    e = estimate (noise);
    ASSERT_TRUE (e.made);
    EXPECT_EQ (e.bpm, -1.0); // not periodic enough
}

TEST (Tempo, RatesFollowTheAnalysisRate)
{
    const std::pair<double, int> rows[] = { { 44100.0, 110 }, { 48000.0, 120 }, { 88200.0, 126 }, { 16000.0, 160 } };
    for (auto [rate, decimation] : rows)
    {
        KeyEngine engine;
        engine.prepare (rate);
        EXPECT_EQ (engine.getEnvelopeDecimation(), decimation) << rate;
        EXPECT_DOUBLE_EQ (engine.getEnvelopeRate(), engine.getAnalysisRate() / decimation) << rate;
    }
}

TEST (Tempo, ClickTrackAt120FromTheFirstEstimate)
{
    for (double clickBpm : { 120.0, 240.0 })
    {
        EngineHarness h (48000.0);
        h.feed (testsignals::clickTrack (clickBpm, 48000.0, 15.0));

        for (size_t i = 0; i < h.steps.size(); ++i)
        {
            const double seconds = (double) h.inputSamplesAtStep[i] / 48000.0;
            if (seconds < 3.99)
            {
                ASSERT_EQ (h.steps[i].bpm, 0.0f) << clickBpm << " at " << seconds;
            }
            else if (seconds > 4.01)
            {
                ASSERT_EQ (h.steps[i].bpm, 120.0f) << clickBpm << " at " << seconds;
            }
        }

        EXPECT_EQ (KeyEngineTestAccess::tempo (h.engine).getHistorySize(), 9);
    }
}

TEST (Tempo, FlatEnvelopeLeavesTheTempoAlone)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::clickTrack (120.0, 48000.0, 8.0));
    h.feedSilence (11.0); // the envelope ring is all zeros from here on
    const auto& tempo = KeyEngineTestAccess::tempo (h.engine);
    const std::vector<double> history (tempo.getHistory(), tempo.getHistory() + tempo.getHistorySize());
    const float bpm = h.last().bpm;

    h.feedSilence (10.0);
    EXPECT_EQ (std::vector<double> (tempo.getHistory(), tempo.getHistory() + tempo.getHistorySize()), history);
    EXPECT_EQ (h.last().bpm, bpm);
}

TEST (Tempo, RestoredTempoShowsUntilTheEngineHasItsOwn)
{
    EngineHarness h (48000.0);
    h.engine.restoreResult (-1, 0.0f, 97.0f);
    h.feed (testsignals::clickTrack (120.0, 48000.0, 6.0));

    for (size_t i = 0; i < h.steps.size(); ++i)
    {
        const double seconds = (double) h.inputSamplesAtStep[i] / 48000.0;
        ASSERT_EQ (h.steps[i].bpm, seconds < 3.99 ? 97.0f : (seconds > 4.01 ? 120.0f : h.steps[i].bpm)) << seconds;
    }
}
