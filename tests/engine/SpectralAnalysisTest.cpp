#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "TestSignals.h"

#include "engine/AnalysisMath.h"
#include "engine/SpectralAnalyser.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
constexpr double analysisRate = 12000.0;
// 12000 / 8192 is 1.46484375 Hz, which a float holds exactly, so the round trip through float
// loses nothing at this rate.
constexpr double binWidth = (double) (float) (analysisRate / 8192.0);

// A ring holding a signal generated directly at the analysis rate.
std::vector<float> ringOf (const std::vector<float>& signal)
{
    // Keeps the last 8192 samples. The signal must be at least that long, 0.683 s at 12 kHz, or
    // the copy would start before its beginning; the one-second signals used here have 12000.
    std::vector<float> ring (8192);
    std::copy (signal.end() - 8192, signal.end(), ring.begin());
    return ring;
}

// Runs one analysis and keeps the analyser next to the frame, because the peaks, the log spectrum
// and the tuning are read from the analyser afterwards.
struct AnalysedRing
{
    explicit AnalysedRing (const std::vector<float>& signal)
    {
        analyser.prepare();
        frame = analyser.analyse (ringOf (signal), 0, analysisRate);
    }

    SpectralAnalyser analyser;
    SpectralFrame frame;
};

// Returns the first peak less than two bins (2.93 Hz) away, or nullptr. The pointer refers into
// the given list, so it holds only while that list lives and is not reallocated.
const SpectralPeak* peakNear (const std::vector<SpectralPeak>& peaks, double frequency)
{
    for (const auto& p : peaks)
        if (std::abs (p.frequency - frequency) < 2.0 * binWidth)
            return &p;
    return nullptr;
}

double sum (const double (&v)[12]) { return std::accumulate (std::begin (v), std::end (v), 0.0); }
} // namespace

TEST (SpectralAnalysis, SineAt440GivesOnePeakOnA)
{
    AnalysedRing r (testsignals::sine (440.0, analysisRate, 1.0, 0.3));
    ASSERT_TRUE (r.frame.hasSignal);

    const auto& peaks = r.analyser.getPeaks();
    ASSERT_EQ (peaks.size(), 1u);
    // The tolerance is 0.37 Hz. 440 Hz falls at bin 300.37, and the centre of bin 300 is 439.45
    // Hz, 0.55 Hz off, so the nearest bin alone would fail: the position between bins has to be
    // interpolated.
    EXPECT_NEAR (peaks[0].frequency, 440.0, 0.25 * binWidth);

    EXPECT_GT (r.frame.chroma[9], 0.99);
    EXPECT_NEAR (sum (r.frame.chroma), 1.0, 1e-12);
    EXPECT_EQ (sum (r.frame.bass), 0.0);
    EXPECT_NEAR (r.frame.weight, 3.0, 1e-12); // rms 0.21: full weight
    EXPECT_LT (std::abs (r.analyser.getTuningCents()), 0.5);
}

TEST (SpectralAnalysis, SawtoothHarmonicsAreWeakenedBeforeFolding)
{
    AnalysedRing r (testsignals::sawtooth (110.0, analysisRate, 1.0, 12));
    ASSERT_TRUE (r.frame.hasSignal);

    // Gives bins 27 and 2389, the whole bins just below 40 Hz and 3500 Hz.
    const int kMin = (int) (40.0 / binWidth), kMax = (int) (3500.0 / binWidth);
    std::vector<SpectralPeak> raw;
    raw.reserve (200);
    // Picks again from the same log spectrum to get the magnitudes as they were before
    // suppression. The two lists have equal length because suppression lowers magnitudes but
    // removes no peak.
    spectralpeaks::PeakPicker().pick (r.analyser.getLogSpectrum().data(), kMin, kMax, binWidth, raw);

    const auto& cleaned = r.analyser.getPeaks();
    ASSERT_EQ (raw.size(), cleaned.size());

    // Harmonics 2 and 4 keep 0.6 of their magnitude, 3, 5 and 6 keep 0.25. A peak is weakened once
    // at most: 440 Hz matches 110 Hz as the fourth harmonic and is not weakened again as the
    // second of 220 Hz.
    const std::pair<int, double> factors[] = { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.25 }, { 4, 0.6 }, { 5, 0.25 }, { 6, 0.25 } };
    for (auto [harmonic, factor] : factors)
    {
        const auto* before = peakNear (raw, 110.0 * harmonic);
        const auto* after = peakNear (cleaned, 110.0 * harmonic);
        ASSERT_NE (before, nullptr) << harmonic;
        ASSERT_NE (after, nullptr) << harmonic;
        EXPECT_NEAR (after->magnitude, factor * before->magnitude, 1e-12) << harmonic;
    }

    // Only the 110 Hz partial lies below 220 Hz.
    EXPECT_GT (r.frame.bass[9], 0.99);
    EXPECT_NEAR (sum (r.frame.bass), 1.0, 1e-12);
}

TEST (SpectralAnalysis, SineAt450PullsTheTuningUpAtMostTwoCentsAStep)
{
    EngineHarness h (48000.0);
    std::vector<double> tuning;
    // Records the step and the tuning in the same call, so that index i means the same publication
    // in both lists.
    h.engine.setPublicationObserver ([&] (const KeySnapshot& s)
                                     {
                                         h.steps.push_back (s);
                                         tuning.push_back (KeyEngineTestAccess::spectral (h.engine).getTuningCents()); });
    h.feed (testsignals::sine (450.0, 48000.0, 20.0, 0.3));
    ASSERT_GT (tuning.size(), 200u);

    const double expected = 1200.0 * std::log2 (450.0 / 440.0); // +38.9 cents
    double previous = 0.0;
    for (size_t i = 0; i < tuning.size(); ++i)
    {
        // With at most 2 cents a step, the way to 38.9 cents takes at least 20 steps, so a tuning
        // that jumps straight to its target fails here.
        ASSERT_LE (std::abs (tuning[i] - previous), 2.0 + 1e-12) << "step " << i;
        ASSERT_GE (tuning[i], previous - 1e-9) << "step " << i;
        previous = tuning[i];
        if (i >= 8) // once the window is full of tone
        {
            ASSERT_EQ (h.steps[i].chroma[9], 1.0f) << "step " << i;
        }
    }

    EXPECT_GT (tuning[5], 1.0);
    EXPECT_NEAR (tuning.back(), expected, 1.0);
}

TEST (SpectralAnalysis, SilenceThresholdSitsAtRms0_0025)
{
    // A constant ring has an RMS equal to its level, so the two levels lie just either side of the
    // threshold. It also makes the start position 123 irrelevant, since the samples are the same
    // from any point.
    for (auto [level, expectSignal] : { std::pair { 0.00249f, false }, std::pair { 0.00251f, true } })
    {
        SpectralAnalyser analyser;
        analyser.prepare();
        const std::vector<float> ring (8192, level);
        EXPECT_EQ (analyser.analyse (ring, 123, analysisRate).hasSignal, expectSignal) << level;
    }
}

TEST (SpectralAnalysis, SilentStepLeavesEverythingButThePublication)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::chord ({ 57, 60, 64 }, 48000.0, 4.0));
    h.feedSilence (1.0); // until the window has let go of the chord
    const auto& spectral = KeyEngineTestAccess::spectral (h.engine);
    const double tuning = spectral.getTuningCents();
    // A copy is needed: spectral refers to the engine's live state, and comparing that with itself
    // after more input would prove nothing.
    double chroma[12];
    std::copy (std::begin (spectral.getChromaLong()), std::end (spectral.getChromaLong()), chroma);
    const auto before = h.steps.size();

    h.feedSilence (3.0);
    // Publication must go on during silence, even though the tuning and the long-term chroma stand
    // still.
    EXPECT_GT (h.steps.size(), before + 20);
    EXPECT_EQ (spectral.getTuningCents(), tuning);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (spectral.getChromaLong()[i], chroma[i]);
}

TEST (SpectralPeaks, PeaksOutsideTheBandAreNeverRecorded)
{
    // Isolated spikes in a flat log spectrum at 39, 60, 3400 and 3600 Hz.
    std::vector<float> s (4097, 0.1f);
    for (double f : { 39.0, 60.0, 3400.0, 3600.0 })
        s[(size_t) std::lround (f / binWidth)] = 3.0f;

    std::vector<SpectralPeak> peaks;
    peaks.reserve (200);
    // Bins 20 to 2525 take in all four spikes, so the outer two can only be dropped by the
    // picker's own frequency limits. The lowest spike sits on bin 27, at 39.55 Hz.
    const int kMin = (int) (30.0 / binWidth), kMax = (int) (3700.0 / binWidth);
    spectralpeaks::PeakPicker().pick (s.data(), kMin, kMax, binWidth, peaks);

    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_NEAR (peaks[0].frequency, 60.0, binWidth);
    EXPECT_NEAR (peaks[1].frequency, 3400.0, binWidth);
    // The magnitude is the height above the local mean. At bin 41 the window has 9 bins, the mean
    // is (3.0 + 8 x 0.1) / 9 = 0.42, and 2.58 remains.
    EXPECT_GT (peaks[0].magnitude, 2.5);
}

TEST (SpectralPeaks, PickingStopsAt160AndNeverGrowsTheList)
{
    std::vector<float> s (4097, 0.0f);
    // Puts 291 spikes within reach of the picker, well over the limit of 160.
    for (size_t k = 60; k < 4090; k += 8)
        s[k] = 2.0f;

    std::vector<SpectralPeak> peaks;
    peaks.reserve (200);
    // An unchanged data pointer after picking shows that the reserved storage was used and nothing
    // was reallocated.
    const auto* storage = peaks.data();
    spectralpeaks::PeakPicker().pick (s.data(), 27, 2389, binWidth, peaks);
    EXPECT_EQ (peaks.size(), 160u);
    EXPECT_EQ (peaks.data(), storage);
    for (size_t i = 1; i < peaks.size(); ++i)
        ASSERT_GT (peaks[i].frequency, peaks[i - 1].frequency);
}

TEST (SpectralPeaks, SuppressionWorksInPlace)
{
    // 200 Hz is weakened by 100 Hz first; 1000 Hz (5 x 200) then no longer counts as
    // its harmonic, since 0.6 is not above 0.35 x 2.
    std::vector<SpectralPeak> peaks { { 100.0, 1.0 }, { 200.0, 1.0 }, { 1000.0, 2.0 }, { 1500.0, 1.0 } };
    spectralpeaks::suppressHarmonics (peaks);
    EXPECT_DOUBLE_EQ (peaks[0].magnitude, 1.0);
    EXPECT_DOUBLE_EQ (peaks[1].magnitude, 0.6);
    // Had the 200 Hz peak still counted with its original 1.0, above 0.35 x 2.0 = 0.7, this one
    // would have dropped to 0.5.
    EXPECT_DOUBLE_EQ (peaks[2].magnitude, 2.0);
    EXPECT_DOUBLE_EQ (peaks[3].magnitude, 1.0); // 15 x 100, 7.5 x 200, 1.5 x 1000: no harmonic
}

namespace
{
// The suppression rule written out plainly: every lower peak in order, up to 0.9 x p.
void suppressPlainly (std::vector<SpectralPeak>& peaks)
{
    // Peaks are changed while the scan goes on, so a later peak is compared with the already
    // weakened magnitudes of earlier ones.
    for (auto& p : peaks)
        for (const auto& q : peaks)
        {
            // Ends the scan at the first such entry in list order, even if lower peaks follow in
            // an unsorted list. It also stops a peak from being compared with itself.
            if (q.frequency >= 0.9 * p.frequency)
                break;
            const double r = p.frequency / q.frequency;
            const int n = (int) std::round (r);
            // The tolerance grows with n: 0.036 at n = 2, 0.108 at n = 6. A peak at 410 Hz over
            // one at 200 Hz has r = 2.05, which is 0.05 off and so no harmonic.
            if (n >= 2 && n <= 6 && std::abs (r - n) < 0.018 * n && q.magnitude > 0.35 * p.magnitude)
            {
                p.magnitude *= (n == 2 || n == 4) ? 0.6 : 0.25;
                break;
            }
        }
}
} // namespace

// Bit for bit the plain rule on lists full of near-harmonics, ratios at the edges of the
// tolerances included, in the picker's increasing order and in any other.
TEST (SpectralPeaks, SuppressionFollowsThePlainRuleOnAnyList)
{
    juce::Random random (7);
    int weakened = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<SpectralPeak> peaks;
        for (int i = 0; i < 160; ++i)
        {
            const double base = 40.0 + 400.0 * random.nextDouble();
            const int n = 1 + random.nextInt (8);
            // Lies 1.75 to 1.85 % off the whole number n, on both sides of the rule's 1.8 % limit.
            // About a third of the draws use it; the others stay within 1.5 %. With n from 1 to 8,
            // factors outside the rule's 2 to 6 occur too.
            const double edge = n * (1.0 + (random.nextBool() ? 1.0 : -1.0) * 0.018 * (0.97 + 0.06 * random.nextDouble()));
            const double ratio = random.nextInt (3) == 0 ? edge : n * (1.0 + 0.03 * (random.nextDouble() - 0.5));
            peaks.push_back ({ std::min (3500.0, base * ratio), 0.05 + 3.0 * random.nextDouble() });
        }
        if (trial % 2 == 0)
            std::sort (peaks.begin(), peaks.end(), [] (const auto& a, const auto& b)
                       { return a.frequency < b.frequency; });

        const auto original = peaks;
        auto expected = peaks;
        suppressPlainly (expected);
        spectralpeaks::suppressHarmonics (peaks);

        for (size_t i = 0; i < peaks.size(); ++i)
        {
            ASSERT_EQ (peaks[i].magnitude, expected[i].magnitude) << "trial " << trial << " peak " << i;
            weakened += peaks[i].magnitude != original[i].magnitude ? 1 : 0;
        }
    }
    // Guards against an empty success: if hardly any of the 32000 peaks were weakened, the
    // comparison above would say little.
    EXPECT_GT (weakened, 200 * 20); // the lists are rich in harmonics
}

TEST (SpectralPeaks, FoldingWeightsAndBassLimits)
{
    struct Row
    {
        double frequency;
        double chromaSum;
        double bassSum;
    };
    // Both limits are tested from each side: from 1200 Hz on a peak counts 0.55, and only peaks
    // strictly below 220 Hz reach the bass. The sums show that sharing a peak between two classes
    // loses nothing.
    const Row rows[] = { { 1199.0, 1.0, 0.0 }, { 1200.0, 0.55, 0.0 }, { 219.0, 1.0, 1.0 }, { 220.0, 1.0, 0.0 } };

    for (const auto& row : rows)
    {
        const auto folded = spectralpeaks::foldOntoPitchClasses ({ { row.frequency, 1.0 } }, 0.0);
        EXPECT_NEAR (sum (folded.chroma), row.chromaSum, 1e-12) << row.frequency;
        EXPECT_NEAR (sum (folded.bass), row.bassSum, 1e-12) << row.frequency;
    }

    // A quarter tone above A: half the peak on A, half on A#; +50 cents of evidence.
    const double quarterSharp = 440.0 * std::pow (2.0, 0.5 / 12.0) * (1.0 - 1e-12);
    const auto folded = spectralpeaks::foldOntoPitchClasses ({ { quarterSharp, 2.0 } }, 0.0);
    EXPECT_NEAR (folded.chroma[9], 1.0, 1e-6);
    EXPECT_NEAR (folded.chroma[10], 1.0, 1e-6);
    EXPECT_NEAR (folded.weightedCents / folded.totalMagnitude, 50.0, 1e-6);
    EXPECT_NEAR (spectralpeaks::followTuning (0.0, folded), 2.0, 1e-12); // 2.5 clamped to 2
    // 49.5 plus the step of 2 would be 51.5; the tuning stops at 50.
    EXPECT_NEAR (spectralpeaks::followTuning (49.5, folded), 50.0, 1e-12);

    // With the reference at +30 cents, 440 Hz reads 30 cents flat of A.
    const auto flat = spectralpeaks::foldOntoPitchClasses ({ { 440.0, 1.0 } }, 30.0);
    EXPECT_NEAR (flat.weightedCents, -30.0, 1e-9);
    EXPECT_GT (flat.chroma[9], flat.chroma[8]);
    EXPECT_GT (flat.chroma[8], 0.0);
}

namespace
{
// The local-mean rule bin by bin, as the reference for the sliding window sum.
std::vector<SpectralPeak> peaksSummedBinByBin (const std::vector<float>& s, int kMin, int kMax)
{
    std::vector<SpectralPeak> peaks;

    // Stays two bins inside the range because the test for a maximum reads two neighbours on
    // either side.
    for (int j = kMin + 2; j <= kMax - 2 && peaks.size() < 160; ++j)
    {
        const auto at = [&s] (int k)
        { return s[(size_t) k]; };
        // Strict to the left and non-strict to the right, so a run of equal values gives one peak
        // at its first bin: in 1 1 3 3 1 1 only the first 3 passes.
        if (! (at (j) > at (j - 1) && at (j) >= at (j + 1) && at (j) > at (j - 2) && at (j) >= at (j + 2)))
            continue;

        // The window reaches j / 24 bins to each side, at least 4: 4 at bin 60, 10 at bin 240. At
        // the ends of the range it is cut off, and the mean is taken over the bins that remain.
        const int h = std::max (4, j / 24), first = std::max (kMin, j - h), last = std::min (kMax, j + h);
        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += at (k);

        const double mean = sum / (last - first + 1);
        // The constants are floats widened to double. 1.35f is not exactly 1.35, so writing a
        // double literal could decide a borderline peak differently.
        if (mean * (double) 1.35f + (double) 0.02f > at (j))
            continue;

        const double f = (j + analysis::parabolicOffset (at (j - 1), at (j), at (j + 1))) * binWidth;
        if (f >= 40.0 && f <= 3500.0)
            peaks.push_back ({ f, (double) at (j) - mean });
    }

    return peaks;
}
} // namespace

// Each peak's prominence is bit for bit the one of the bin-by-bin mean, whatever the
// spectrum holds: ordinary levels, exact zeros, values too small or too large for the
// window sum's fixed point, and runs of equal values, where the maxima's strict and
// non-strict comparisons decide.
TEST (SpectralPeaks, LocalMeanIsExactlyTheBinByBinMean)
{
    const struct
    {
        const char* name;
        float low, high, zeroShare, tinyShare, hugeShare, step;
    } cases[] = {
        { "ordinary", 0.2f, 9.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "with zeros", 0.0f, 4.0f, 0.3f, 0.0f, 0.0f, 0.0f },
        { "with tiny values", 0.0f, 2.0f, 0.0f, 0.05f, 0.0f, 0.0f },
        { "with huge values", 1.0f, 30.0f, 0.0f, 0.0f, 0.01f, 0.0f },
        { "with plateaus", 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.5f },
    };

    const int kMin = 27, kMax = 2389;
    for (const auto& c : cases)
    {
        juce::Random random (99);
        std::vector<float> s (4097);
        for (auto& v : s)
        {
            const float r = random.nextFloat();
            // The product of two uniform draws leans towards the low end, with a mean of a quarter
            // of the span, so that high values stand out as peaks.
            v = c.low + (c.high - c.low) * random.nextFloat() * random.nextFloat();
            // One draw selects the kind: the lowest shares become zero or a millionth, the top
            // share 300 times larger. With shares of 0 no branch applies and the value stays.
            v = r < c.zeroShare ? 0.0f : r < c.zeroShare + c.tinyShare ? 1e-6f * v
                                     : r > 1.0f - c.hugeShare          ? 300.0f * v
                                                                       : v;
            if (c.step > 0.0f)
                v = c.step * std::round (v / c.step);
        }

        std::vector<SpectralPeak> peaks;
        peaks.reserve (200);
        spectralpeaks::PeakPicker().pick (s.data(), kMin, kMax, binWidth, peaks);
        const auto expected = peaksSummedBinByBin (s, kMin, kMax);

        ASSERT_EQ (peaks.size(), expected.size()) << c.name;
        // Keeps the exact comparison below from passing on a nearly empty list.
        EXPECT_GT (peaks.size(), 20u) << c.name;
        for (size_t i = 0; i < peaks.size(); ++i)
        {
            ASSERT_EQ (peaks[i].frequency, expected[i].frequency) << c.name << " peak " << i;
            ASSERT_EQ (peaks[i].magnitude, expected[i].magnitude) << c.name << " peak " << i;
        }
    }
}

namespace
{
// Sines at the given MIDI notes, all moved by the same number of cents.
std::vector<float> detunedNotes (const std::vector<int>& notes, double cents, double sampleRate, double seconds)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    for (int note : notes)
    {
        const auto partial = testsignals::sine (440.0 * std::pow (2.0, (note - 69 + cents / 100.0) / 12.0), sampleRate, seconds, 0.08);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += partial[i];
    }
    return out;
}

// The tuning reference after every analysis step of a refined engine fed the signal.
std::vector<double> refinedTuningBySteps (const std::vector<float>& signal)
{
    EngineHarness h (48000.0);
    h.engine.setProfile (EngineProfile::refined);
    std::vector<double> tuning;
    h.engine.setPublicationObserver ([&] (const KeySnapshot&)
                                     { tuning.push_back (KeyEngineTestAccess::spectral (h.engine).getTuningCents()); });
    h.feed (signal);
    return tuning;
}
} // namespace

// Refined takes the tuning from the mean phase of the peaks: it is there within a few
// steps, and a tone just short of a quarter tone off keeps its side.
TEST (SpectralAnalysis, RefinedTuningIsTheMeanPhaseOfThePeaks)
{
    const std::vector<int> notes { 57, 62, 66, 69, 74, 81, 86 }; // 220 Hz to 1175 Hz, D major
    for (double cents : { 30.0, -45.0, 49.0, -49.0 })
    {
        SCOPED_TRACE (cents);
        const auto tuning = refinedTuningBySteps (detunedNotes (notes, cents, 48000.0, 2.0));
        ASSERT_GT (tuning.size(), 20u);

        for (size_t step = 0; step < tuning.size(); ++step)
        {
            ASSERT_GT (tuning[step] * cents, 0.0) << "step " << step;
            if (step >= 4)
            {
                ASSERT_NEAR (tuning[step], cents, 1.0) << "step " << step;
            }
        }
    }
}

// Refined lets the peaks from 1200 Hz up move the tuning, but gives them no share of the
// chroma: a spectrum of nothing else leaves it empty. Classic gives them 0.55.
TEST (SpectralAnalysis, RefinedChromaLeavesOutPeaksFrom1200Hz)
{
    const auto high = detunedNotes ({ 88, 93 }, 20.0, 48000.0, 2.0); // E6 and A6, 1.3 and 1.8 kHz

    EngineHarness refined (48000.0);
    refined.engine.setProfile (EngineProfile::refined);
    refined.feed (high);
    const auto& spectral = KeyEngineTestAccess::spectral (refined.engine);
    EXPECT_GT (KeyEngineTestAccess::activeSeconds (refined.engine), 1.0);
    EXPECT_EQ (sum (spectral.getChromaLong()), 0.0);
    EXPECT_EQ (sum (spectral.getBassLong()), 0.0);
    EXPECT_NEAR (spectral.getTuningCents(), 20.0, 1.0);

    EngineHarness classic (48000.0);
    classic.feed (high);
    EXPECT_GT (sum (KeyEngineTestAccess::spectral (classic.engine).getChromaLong()), 1.0);
}
