/*
 * Tests tempo finding from both ends: hand-built onset envelopes go straight into the classic and
 * refined estimators, and synthesised audio goes through the whole engine by way of the harness.
 * Most direct tests use 100 envelope values a second, so a lag of L values means 6000 / L BPM. The
 * later tests recompute correlations, band onsets and low-end energy with plain loops and demand
 * exact equality, so a change in the order of floating-point operations can fail them. Noise comes
 * from fixed seeds, which makes each run see the same input.
 */
#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "TestSignals.h"

#include "engine/AnalysisMath.h"
#include "engine/Biquad.h"
#include "engine/EngineTuning.h"
#include "engine/LaggedProducts.h"
#include "engine/TempoTracker.h"
#include "engine/VoiceTest.h"

#include <gtest/gtest.h>

namespace
{
// A history holds raw estimates, with -1 standing for one that was rejected; bpm is the whole
// number expected to be published, or 0 for none.
struct HistoryRow
{
    std::vector<double> history;
    double bpm;
};

TempoEstimate estimate (std::vector<double> x, double envelopeRate = 100.0)
{
    // One slot per lag from 0: at 100 values a second this is 102 entries, so lag 101, the last
    // one the classic estimator correlates at that rate, still fits.
    std::vector<double> acf ((size_t) std::ceil (envelopeRate) + 2);
    return TempoTracker::estimateFromEnvelope (x.data(), (int) x.size(), envelopeRate, acf.data());
}

// An envelope of pulses every period values whose heights repeat the given pattern.
std::vector<double> pulses (int count, int period, std::vector<double> heights = { 1.0 })
{
    std::vector<double> x ((size_t) count, 0.0);
    // n counts pulses, not values, and picks the height. With period 25 and heights 4, 1, 1 the
    // tall pulse lands on 0, 75, 150, so the pattern as a whole repeats every 75 values.
    for (int i = 0, n = 0; i < count; i += period, ++n)
        x[(size_t) i] = heights[(size_t) n % heights.size()];
    return x;
}

// Unit pulses every 50 values buried in seeded uniform noise of the given level.
std::vector<double> noisyPulses (double level)
{
    auto x = pulses (1024, 50);
    unsigned state = 7u;
    for (auto& v : x)
    {
        // The unsigned product wraps, which is well defined. Dropping the low 8 bits of a 32-bit
        // state leaves 24, so the quotient lies in [0, 1) and the noise only ever adds to the
        // pulses.
        state = state * 1664525u + 1013904223u;
        v += level * (double) (state >> 8) / 16777216.0;
    }
    return x;
}

// The published tempo after a single classic estimate: 0 when it was rejected.
double classicTempo (const std::vector<double>& x)
{
    const auto e = estimate (x);
    // -99 keeps "no estimate was made" apart from 0, which is what a history holding a single
    // rejected -1 yields.
    return e.made ? TempoTracker::tempoFromHistory (&e.bpm, 1) : -99.0;
}

// The sum over i = lag..count-1 of x[i - lag] * x[i], in index order.
double plainLaggedSum (const std::vector<double>& x, int count, int lag)
{
    double sum = 0.0;
    // Starting at lag keeps i - lag from going negative. A lag of count or more runs no iterations
    // and gives 0.
    for (int i = lag; i < count; ++i)
        sum += x[(size_t) (i - lag)] * x[(size_t) i];
    return sum;
}

// Music with clicks, its low end, a tone above 2 kHz and a quiet stretch, at the analysis rate.
std::vector<float> bandTestSignal (double rate)
{
    auto x = testsignals::chord ({ 40, 52, 59, 64, 67 }, rate, 3.0);
    const auto clicks = testsignals::clickTrack (128.0, rate, 3.0);
    const auto high = testsignals::sine (2500.0, rate, 3.0, 0.1);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += clicks[i] + high[i];
    // The cast comes before the division, so the half second is a whole number of samples: 5512 at
    // 11025 Hz. The zeros let the band levels fall after the music.
    return testsignals::concat (x, std::vector<float> ((size_t) rate / 2, 0.0f));
}

// One estimator sees the envelopes in turn without a reset, so the result reflects their averaged
// correlations. The loop copies each envelope because estimate gets a mutable buffer.
double refinedTempo (const std::vector<std::vector<double>>& envelopes)
{
    RefinedTempo tempo;
    tempo.prepare (100.0);
    for (auto x : envelopes)
        tempo.estimate (x.data(), (int) x.size());
    return tempo.getBpm();
}
} // namespace

TEST (Tempo, HistoryMedians)
{
    // Rejected entries take no part in the median but do count towards the total, of which at
    // least half must be valid. For 120, -1, -1 that is 2 x 1 < 3, hence 0. Rounding follows the
    // median: 120.49 and 90.2 give the upper value, 120.49, and so 120.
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
    // 50 values at 100 a second are half a second, or 120 BPM. The estimate is still unrounded
    // here, hence the tolerance.
    auto e = estimate (pulses (1024, 50));
    ASSERT_TRUE (e.made);
    EXPECT_NEAR (e.bpm, 120.0, 0.01);

    // 240 BPM's lag 25 lies outside 30..100: the estimate falls on lag 50.
    e = estimate (pulses (1024, 25));
    ASSERT_TRUE (e.made);
    EXPECT_NEAR (e.bpm, 120.0, 0.01);

    e = estimate (pulses (1024, 60)); // 100 BPM
    EXPECT_NEAR (e.bpm, 100.0, 0.01);

    // 0.7 has no exact binary form, so the mean of 1024 copies can miss it by a rounding error;
    // the envelope must count as flat all the same.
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
    // Unlike the flat case, an estimate was made here, and -1 is the vote it contributes to a
    // history.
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
        // The envelope rate is the exact quotient, not a nominal 100, because decimation is a
        // whole number of samples. Lags must be converted to BPM with this rate.
        EXPECT_DOUBLE_EQ (engine.getEnvelopeRate(), engine.getAnalysisRate() / decimation) << rate;
    }
}

TEST (Tempo, ClickTrackAt120FromTheFirstEstimate)
{
    for (auto profile : { EngineProfile::classic, EngineProfile::refined })
        for (double clickBpm : { 120.0, 240.0 })
        {
            SCOPED_TRACE (profileName (profile));
            EngineHarness h (48000.0);
            h.engine.setProfile (profile);
            h.feed (testsignals::clickTrack (clickBpm, 48000.0, 15.0));

            for (size_t i = 0; i < h.steps.size(); ++i)
            {
                const double seconds = (double) h.inputSamplesAtStep[i] / 48000.0;
                // Steps between 3.99 and 4.01 s go unchecked, since the first estimate falls at
                // about 4 s and a step there may show either value.
                if (seconds < 3.99)
                {
                    ASSERT_EQ (h.steps[i].bpm, 0.0f) << clickBpm << " at " << seconds;
                }
                else if (seconds > 4.01)
                {
                    ASSERT_EQ (h.steps[i].bpm, 120.0f) << clickBpm << " at " << seconds;
                }
            }

            // Only the profile's own estimator runs: estimates at 4, 5, ... 15 s.
            const bool refined = profile == EngineProfile::refined;
            // One estimate a second from 4 to 15 s makes twelve. The refined count shows all
            // twelve, while the classic history keeps only the latest nine.
            const auto& tempo = KeyEngineTestAccess::tempo (h.engine);
            EXPECT_EQ (tempo.getHistorySize(), refined ? 0 : 9);
            EXPECT_EQ (tempo.getRefined().getEstimateCount(), refined ? 12 : 0);
        }
}

TEST (Tempo, FlatEnvelopeLeavesTheTempoAlone)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::clickTrack (120.0, 48000.0, 8.0));
    h.feedSilence (11.0); // the envelope ring is all zeros from here on
    const auto& tempo = KeyEngineTestAccess::tempo (h.engine);
    // The history is copied because tempo refers to the live tracker, whose entries later
    // estimates would overwrite.
    const std::vector<double> history (tempo.getHistory(), tempo.getHistory() + tempo.getHistorySize());
    const float bpm = h.last().bpm;

    // Ten seconds leave room for about ten estimates, more than the nine entries kept, so
    // estimates made on silence would show up as changed entries.
    h.feedSilence (10.0);
    EXPECT_EQ (std::vector<double> (tempo.getHistory(), tempo.getHistory() + tempo.getHistorySize()), history);
    EXPECT_EQ (h.last().bpm, bpm);
}

namespace
{
// Input the engine hears no signal in, at 48 kHz: fades and steps to DC, which the rumble
// filter turns into a brief, tiny transient, and seeded noise far below the music.
std::vector<float> rampToDc (double rampSeconds, double level, double seconds)
{
    std::vector<float> x ((size_t) (seconds * 48000.0));
    // The ramp reaches level after rampSeconds and stays there. With 1e-9 s the divisor is
    // 0.000048, so sample 0 is 0 and sample 1 is already at full level: a step.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (level * std::min (1.0, (double) i / (rampSeconds * 48000.0)));
    return x;
}

std::vector<float> quietNoise (double level, double seconds)
{
    std::vector<float> x ((size_t) (seconds * 48000.0));
    unsigned state = 3u;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        // Dividing 24 bits by 2^23 gives [0, 2), and subtracting 1 centres it, so this noise
        // swings both ways between -level and level.
        v = (float) (level * ((double) (state >> 8) / 8388608.0 - 1.0));
    }
    return x;
}

int estimatesMade (const KeyEngine& engine)
{
    const auto& tempo = KeyEngineTestAccess::tempo (engine);
    return engine.getProfile() == EngineProfile::refined ? tempo.getRefined().getEstimateCount() : tempo.getHistorySize();
}
} // namespace

TEST (Tempo, NoTempoWithoutSignal)
{
    const struct
    {
        const char* name;
        std::vector<float> signal;
    } cases[] = {
        { "one-second fade to DC", rampToDc (1.0, 0.5, 20.0) },
        { "tenth-of-a-second fade to DC", rampToDc (0.1, 0.5, 20.0) },
        { "fade to DC at 1.6e-14", rampToDc (1.0, 1.6e-14, 20.0) },
        { "step to a small DC", testsignals::concat (std::vector<float> (48000, 0.0f), rampToDc (1e-9, 1e-6, 19.0)) },
        { "noise at -80 dBFS", quietNoise (1e-4, 20.0) },
        { "noise at -60 dBFS", quietNoise (1e-3, 20.0) },
    };

    for (auto profile : { EngineProfile::classic, EngineProfile::refined })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (profileName (profile)) + ", " + c.name);
            EngineHarness h (48000.0);
            h.engine.setProfile (profile);
            h.feed (c.signal);

            // This is the premise of the case: had the engine counted any of the input as signal,
            // the checks below would no longer be about input without signal.
            ASSERT_EQ (h.last().activeSeconds, 0.0f);
            EXPECT_EQ (estimatesMade (h.engine), 0);
            // Each step is checked, not just the last, so a tempo that appears briefly and goes
            // away again still fails.
            for (const auto& step : h.steps)
                ASSERT_EQ (step.bpm, 0.0f);
        }
}

// Once the envelope the estimate reads no longer holds any of the signal, estimates stop
// and the tempo stays as it was, as in digital silence. (The refined estimator counts its
// estimates; the classic history holds only the last nine.)
TEST (Tempo, EstimatesStopOnceTheSignalHasLeftTheEnvelope)
{
    EngineHarness h (48000.0);
    h.engine.setProfile (EngineProfile::refined);
    h.feed (testsignals::concat (testsignals::clickTrack (120.0, 48000.0, 8.0), quietNoise (1e-3, 8.0)));
    // The counts are read at 16, 36 and 46 s. The first rise shows estimates went on while clicks
    // remained in the envelope; the equal counts afterwards show they stopped.
    const int whileTheEnvelopeHoldsClicks = estimatesMade (h.engine);
    EXPECT_EQ (h.last().bpm, 120.0f);

    h.feed (quietNoise (1e-3, 20.0));
    EXPECT_GT (estimatesMade (h.engine), whileTheEnvelopeHoldsClicks);
    const int afterTheClicksLeft = estimatesMade (h.engine);
    EXPECT_EQ (h.last().bpm, 120.0f);

    h.feed (quietNoise (1e-3, 10.0));
    EXPECT_EQ (estimatesMade (h.engine), afterTheClicksLeft);
    EXPECT_EQ (h.last().bpm, 120.0f);
}

TEST (Tempo, RestoredTempoShowsUntilTheEngineHasItsOwn)
{
    EngineHarness h (48000.0);
    h.engine.restoreResult (-1, 0.0f, 97.0f);
    h.feed (testsignals::clickTrack (120.0, 48000.0, 6.0));

    for (size_t i = 0; i < h.steps.size(); ++i)
    {
        const double seconds = (double) h.inputSamplesAtStep[i] / 48000.0;
        // Between 3.99 and 4.01 s the value is compared with itself, which leaves the changeover
        // unchecked.
        ASSERT_EQ (h.steps[i].bpm, seconds < 3.99 ? 97.0f : (seconds > 4.01 ? 120.0f : h.steps[i].bpm)) << seconds;
    }
}

TEST (Tempo, EachProfileEstimatesTheWorkedEnvelopes)
{
    // The classic estimator's own correlation at lag 50 must fall below its acceptance
    // threshold for the noisy row to show what it is meant to.
    std::vector<double> acf (102);
    auto noisy = noisyPulses (1.0);
    TempoTracker::estimateFromEnvelope (noisy.data(), 1024, 100.0, acf.data());
    // Asserted, not expected, because the noisy row below proves nothing if the classic estimator
    // would accept this envelope. The fixed seed makes both calls of noisyPulses yield the same
    // values.
    ASSERT_LT (acf[50], 0.3);

    struct Row
    {
        const char* name;
        std::vector<double> envelope;
        double classic, refined;
    };
    // Pulses every 100 are 60 BPM, and the refined estimator picks half that lag, 50, for 120.
    // Heights 4 1 1 every 25 repeat after 75 values, which the classic estimator reads as 6000 /
    // 75 = 80.
    const Row rows[] = {
        { "every 50", pulses (1024, 50), 120, 120 },
        { "every 60", pulses (1024, 60), 100, 100 },
        { "every 25: 240 BPM lies outside both ranges", pulses (1024, 25), 120, 120 },
        { "every 100: refined prefers the double", pulses (1024, 100), 60, 120 },
        { "every 25, heights 4 1 1", pulses (1024, 25, { 4, 1, 1 }), 80, 120 },
        { "every 50 in noise: classic rejects it", noisyPulses (1.0), 0, 120 },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (classicTempo (row.envelope), row.classic) << row.name;
        EXPECT_EQ (refinedTempo ({ row.envelope }), row.refined) << row.name;
    }
}

TEST (Tempo, RefinedAveragesItsCorrelationsSinceTheReset)
{
    // Alone the last envelope says 120; two earlier ones at 100 BPM outweigh it.
    EXPECT_EQ (refinedTempo ({ pulses (1024, 60), pulses (1024, 60), pulses (1024, 50) }), 100.0);
    // With the majority reversed the answer flips, so neither the first envelope nor a fixed
    // preference for one tempo decides.
    EXPECT_EQ (refinedTempo ({ pulses (1024, 60), pulses (1024, 50), pulses (1024, 50) }), 120.0);

    RefinedTempo tempo;
    tempo.prepare (100.0);
    auto x = pulses (1024, 60);
    ASSERT_TRUE (tempo.estimate (x.data(), 1024));
    const double atSixty = tempo.getMeanCorrelation()[60];

    // A flat envelope is no estimate: the mean, its count and the tempo stay.
    std::vector<double> flat (1024, 0.25);
    // 0.25 and its sum over 1024 values are exact in binary, so centring leaves exact zeros and no
    // energy to divide by.
    EXPECT_FALSE (tempo.estimate (flat.data(), 1024));
    EXPECT_EQ (tempo.getEstimateCount(), 1);
    EXPECT_EQ (tempo.getMeanCorrelation()[60], atSixty);
    EXPECT_EQ (tempo.getBpm(), 100.0);

    tempo.reset();
    EXPECT_EQ (tempo.getBpm(), 0.0);
    EXPECT_EQ (tempo.getEstimateCount(), 0);
}

TEST (Tempo, RefinedLagsInterpolateAndEndAtTheLastLag)
{
    EXPECT_EQ (RefinedTempo::maxLagFor (100.0), 403);
    // A slightly higher rate already adds a lag, so array sizes must come from maxLagFor and not
    // from a constant.
    EXPECT_EQ (RefinedTempo::maxLagFor (100.2272727), 404);

    const double r[4] { 0.0, 1.0, 2.0, 4.0 };
    // Here 3 is the last lag. Lag 2.5 lies midway between r[2] = 2 and r[3] = 4 and gives 3, but
    // lag 3 gives 0 although r[3] is 4: the last entry serves only as a right-hand neighbour.
    const std::pair<double, double> rows[] = { { 1.0, 1.0 }, { 1.25, 1.25 }, { 2.5, 3.0 }, { 2.0, 2.0 }, { 3.0, 0.0 }, { 3.5, 0.0 } };
    for (auto [lag, expected] : rows)
        EXPECT_DOUBLE_EQ (RefinedTempo::correlationAt (r, 3, lag), expected) << lag;

    // Ties go to the even number, so 120.5 becomes 120, whereas the classic history rounds halves
    // away from zero. 119.5 becomes 120 under either rule.
    const std::pair<double, double> halves[] = { { 0.5, 0.0 }, { 1.5, 2.0 }, { 2.5, 2.0 }, { 119.5, 120.0 }, { 120.5, 120.0 }, { 120.49, 120.0 }, { 120.51, 121.0 }, { -1.5, -2.0 } };
    for (auto [x, expected] : halves)
        EXPECT_EQ (analysis::roundHalfEven (x), expected) << x;
}

TEST (Tempo, RefinedCorrelationIsThePlainSumInIndexOrder)
{
    // Short envelopes leave the last lags beyond their end.
    for (int count : { 1024, 700, 401 })
    {
        auto x = noisyPulses (0.5);
        x.resize ((size_t) count);

        std::vector<double> centred (x);
        double mean = 0.0, energy = 0.0;
        for (double v : centred)
            mean += v;
        mean /= count;
        // The mean must be complete before any value is centred, and energy is summed from the
        // centred values in index order, so that it matches to the last bit.
        for (double& v : centred)
        {
            v -= mean;
            energy += v * v;
        }

        RefinedTempo tempo;
        tempo.prepare (100.0);
        ASSERT_TRUE (tempo.estimate (x.data(), count));

        for (int lag = 0; lag <= tempo.getMaxLag(); ++lag)
        {
            double sum = 0.0;
            for (int i = lag; i < count; ++i)
                sum += centred[(size_t) (i - lag)] * centred[(size_t) i];

            // After a single estimate the mean is that estimate's own correlation. At lag 0 the
            // sum equals energy, giving 1; with 401 values, lags 401 to 403 have no pairs and must
            // be 0.
            ASSERT_EQ (tempo.getMeanCorrelation()[lag], lag < count ? sum / energy : 0.0) << count << " lag " << lag;
        }
    }
}

TEST (Tempo, LaggedProductsAreThePlainSumsInIndexOrder)
{
    // Whole and partial blocks of lags, blocks reaching past the end of the envelope, and
    // envelopes shorter than one block.
    struct Row
    {
        int count, firstLag, lastLag;
    };
    const Row rows[] = { { 1024, 0, 403 }, { 1024, 28, 101 }, { 1000, 29, 102 }, { 401, 0, 403 }, { 700, 650, 720 }, { 40, 0, 50 }, { 5, 0, 9 }, { 1024, 7, 7 } };
    const auto x = noisyPulses (0.5);

    for (const auto& row : rows)
    {
        // Results are indexed by lag itself, not by distance from firstLag. The -7 fill shows that
        // entries below firstLag are left untouched, while lags past the end of the envelope are
        // written as 0.
        std::vector<double> out ((size_t) row.lastLag + 1, -7.0);
        sumLaggedProducts (x.data(), row.count, row.firstLag, row.lastLag, out.data());

        for (int lag = 0; lag <= row.lastLag; ++lag)
        {
            const double expected = lag < row.firstLag ? -7.0 : plainLaggedSum (x, row.count, lag);
            ASSERT_EQ (out[(size_t) lag], expected) << row.count << " values, lag " << lag;
        }
    }
}

TEST (Tempo, ClassicCorrelationIsThePlainSumInIndexOrder)
{
    for (int count : { 1024, 400, 90 })
    {
        auto x = noisyPulses (0.5);
        x.resize ((size_t) count);
        auto centred = x;
        // centre works in place and returns the energy of the centred values, so it is given a
        // copy and x stays as the estimator's input.
        const double energy = analysis::centre (centred.data(), count);

        std::vector<double> acf (102, -7.0);
        TempoTracker::estimateFromEnvelope (x.data(), count, 100.0, acf.data());

        for (int lag = 0; lag < 102; ++lag)
        {
            // Outside these lags the estimator must overwrite the -7 with 0. With 90 values lag 88
            // is the last one correlated; lag 89 would have just one pair and stays 0.
            const bool correlated = lag >= 29 && lag <= 101 && lag < count - 1;
            ASSERT_EQ (acf[(size_t) lag], correlated ? plainLaggedSum (centred, count, lag) / energy : 0.0) << count << " values, lag " << lag;
        }
    }
}

TEST (Tempo, OnsetEnvelopeIsThePlainBandFiltersOwn)
{
    // Each band through its own section, one sample at a time, as the envelope defines it.
    for (double rate : { 11025.0, 12000.0, 16000.0 })
    {
        TempoTracker tempo;
        tempo.prepare (rate);
        tempo.reset();

        Biquad low, midHigh, midLow, high;
        low.setLowPass (rate, tuning::lowBandHz, tuning::butterworthQ);
        midHigh.setHighPass (rate, tuning::midBandLowHz, tuning::butterworthQ);
        midLow.setLowPass (rate, tuning::midBandHighHz, tuning::butterworthQ);
        high.setHighPass (rate, tuning::highBandHz, tuning::butterworthQ);
        double energy[3] {}, previous[3] {};
        int values = 0;

        for (float s : bandTestSignal (rate))
        {
            // The filters carry state from sample to sample, so each must see each sample exactly
            // once, and the middle band passes through its high-pass before its low-pass.
            const double bands[3] { low.process (s), midLow.process (midHigh.process (s)), high.process (s) };
            for (int b = 0; b < 3; ++b)
                energy[b] += bands[b] * bands[b];

            tempo.addToBands (s);
            tempo.tick();
            // Most samples complete no envelope value; the reference energies simply keep adding
            // up until the tracker's count moves.
            if (tempo.getOnsetCount() == values)
                continue;

            ++values;
            double onset = 0.0;
            for (int b = 0; b < 3; ++b)
            {
                // Dividing by the decimation turns the summed energy into a mean per sample before
                // the logarithm compresses it.
                const double e = std::log1p (tuning::onsetEnergyScale * energy[b] / tempo.getEnvelopeDecimation());
                // Only rises count: a band whose level falls adds 0 and cannot cancel a rise in
                // another. As previous starts at 0, the first value counts the whole level as a
                // rise.
                onset += tuning::onsetBandWeights[b] * std::max (e - previous[b], 0.0);
                previous[b] = e;
                energy[b] = 0.0;
            }

            ASSERT_EQ (tempo.getLatestOnset(), (float) onset) << rate << " Hz, value " << values;
        }

        // The integer division drops an unfinished last interval. At 11025 Hz the signal has 38587
        // samples, the truncated 3.5 x 11025.
        EXPECT_EQ (values, (int) (3.5 * rate) / tempo.getEnvelopeDecimation());
    }
}

TEST (Tempo, LowEnergyIsThePlainCascadeOwn)
{
    const double rate = 11025.0;
    LowEnergyMeter meter;
    meter.prepare (rate);
    meter.reset();
    EXPECT_EQ (meter.getSubEnergy(), 0.0);

    // Two sections with the same corner run in series, the second fed by the first, and need
    // separate objects because each keeps its own filter state.
    Biquad first, second;
    first.setLowPass (rate, tuning::subBassCornerHz, tuning::butterworthQ);
    second.setLowPass (rate, tuning::subBassCornerHz, tuning::butterworthQ);
    double sub = 0.0, total = 0.0;

    // Read after every sample: the latest one must count at once.
    for (float s : bandTestSignal (rate))
    {
        const double y = second.process (first.process (s));
        sub += y * y;
        // The cast applies before the multiplication, so the square is formed in double; a float
        // product would be rounded and break the exact comparison.
        total += (double) s * s;
        meter.add (s);
        ASSERT_EQ (meter.getSubEnergy(), sub);
        ASSERT_EQ (meter.getTotalEnergy(), total);
    }

    EXPECT_EQ (meter.lowEnergyRatio(), sub / total);
    // Without this, a meter and a reference that both stayed at 0 would satisfy the comparisons of
    // sub.
    EXPECT_GT (sub, 0.0);
}
