/*
 * Tests pitch detection on single frames and as a running tracker. A frame is 512 samples and a
 * new one is analysed every 256; it can be voiced, meaning loud enough, without being pitched, and
 * only pitched frames change the voice chroma. Two plain models written here, one of the frame
 * analysis and one of the ring around it, must agree with the real code exactly, so a change to
 * the order of its arithmetic can fail these tests even when the result is musically the same.
 */
#include "TestSignals.h"

#include "engine/PitchTracker.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 12000.0;

// A fixed seed and unsigned wraparound make the noise the same on every run. The top 24 bits of a
// 32-bit state, divided by 2^23 and less 1, lie from -1 up to but not including 1, and 24 bits fit
// a float exactly.
std::vector<float> whiteNoise (size_t length, float amplitude)
{
    std::vector<float> out (length);
    unsigned state = 987654321u;
    for (auto& v : out)
    {
        state = state * 1664525u + 1013904223u;
        v = amplitude * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

void pushAll (PitchTracker& tracker, const std::vector<float>& signal)
{
    for (float s : signal)
        tracker.push (s, rate, 0.0);
}
} // namespace

TEST (PitchTracker, FindsTheFundamentalOfASteadyNote)
{
    for (double f : { 110.0, 220.0, 330.0, 1000.0 })
    {
        const auto tone = testsignals::sawtooth (f, rate, 0.1, 5, 0.3);
        const auto estimate = PitchTracker::analyseFrame (tone.data() + 100, rate, 0.0);
        EXPECT_TRUE (estimate.voiced) << f;
        ASSERT_TRUE (estimate.pitched) << f;
        // 0.3 percent is about 5 cents, finer than whole-sample lags allow: at 1000 Hz the lag is
        // only 12 samples, and one sample more would be 923 Hz.
        EXPECT_NEAR (estimate.frequency, f, f * 0.003) << f;
        // Counts semitones from A4 as note 69: 110 Hz gives 45, and 45 % 12 = 9, an A.
        const int expectedClass = (int) std::lround (12.0 * std::log2 (f / 440.0) + 69.0) % 12;
        EXPECT_EQ (estimate.pitchClass, expectedClass) << f;
        EXPECT_GT (estimate.strength, 0.2) << f;
    }
}

TEST (PitchTracker, QuietAndNoisyFramesAddNothing)
{
    const auto quiet = testsignals::sine (220.0, rate, 0.1, 0.001); // mean square 5e-7
    // Loudness is tested before pitch, so a clean tone below the 1e-6 mean square limit is not
    // even voiced.
    EXPECT_FALSE (PitchTracker::analyseFrame (quiet.data(), rate, 0.0).voiced);

    const auto noise = whiteNoise (512, 0.5f);
    const auto estimate = PitchTracker::analyseFrame (noise.data(), rate, 0.0);
    EXPECT_TRUE (estimate.voiced);
    EXPECT_FALSE (estimate.pitched);
}

TEST (PitchTracker, HeldNoteFeedsTheVoiceProfile)
{
    PitchTracker tracker;
    tracker.prepare();
    tracker.reset();
    pushAll (tracker, testsignals::sine (220.0, rate, 2.0, 0.3));

    // The first frame is half the fresh ring's zeros, but loud all the same.
    const std::int64_t frames = (std::int64_t) (2.0 * rate) / 256;
    EXPECT_EQ (tracker.getVoicedFrames(), frames);
    const auto pitched = tracker.getPitchedFrames();
    // The first frame may be too broken by its zeros to count as pitched, so one miss is allowed.
    EXPECT_GE (pitched, frames - 1);

    const auto& voice = tracker.getVoiceChroma();
    for (int pc = 0; pc < 12; ++pc)
    {
        if (pc == 9)
        {
            EXPECT_GT (voice[pc], 10.0);
        }
        else
        {
            EXPECT_EQ (voice[pc], 0.0) << pc;
        }
    }

    // One frame that is half tone, then ten frames of noise alone.
    const auto noise = whiteNoise (256 * 11, 0.5f);
    pushAll (tracker, std::vector<float> (noise.begin(), noise.begin() + 256));
    const double before = voice[9];
    const auto pitchedBefore = tracker.getPitchedFrames();
    pushAll (tracker, std::vector<float> (noise.begin() + 256, noise.end()));
    EXPECT_EQ (tracker.getPitchedFrames(), pitchedBefore);
    // The 192 waiting samples carry over: 192 + 11 x 256 completes 11 more frames and leaves 192
    // again.
    EXPECT_EQ (tracker.getVoicedFrames(), frames + 11);
    // An unpitched frame neither adds to the chroma nor fades it, hence the exact comparison.
    EXPECT_EQ (voice[9], before);
}

TEST (PitchTracker, RingContentsSurviveAReset)
{
    PitchTracker tracker;
    tracker.prepare();
    tracker.reset();
    pushAll (tracker, testsignals::sine (220.0, rate, 512.0 / rate, 0.3));

    // Restarts the position and the counts but leaves the samples. The next 256 zeros overwrite
    // the older half, so the frame keeps half the tone's energy, about 0.0225 mean square, far
    // above the limit.
    tracker.reset();
    const std::vector<float> silence (256, 0.0f);
    pushAll (tracker, silence); // the frame still holds 256 samples of tone
    EXPECT_EQ (tracker.getVoicedFrames(), 1);
    pushAll (tracker, silence); // only new samples now
    EXPECT_EQ (tracker.getVoicedFrames(), 1);
}

namespace
{
// The frame analysis written out plainly: every lag, then the search.
PitchEstimate referenceEstimate (const float* x, double analysisRate, double tuningCents)
{
    PitchEstimate r;
    double energy = 0.0;
    for (int i = 0; i < 512; ++i)
        energy += (double) x[i] * (double) x[i];
    if (energy / 512 < 1e-6)
        return r;
    r.voiced = true;

    // The lags cover 70 to 1500 Hz: 8 to 171 at 12000 Hz. The cap of 255 keeps x[i + tau] inside
    // the 512 samples, the furthest index being 255 + 255 = 510.
    const int tauMin = std::max (2, (int) (analysisRate / 1500.0));
    const int tauMax = std::min (255, (int) (analysisRate / 70.0));
    std::vector<double> d ((size_t) tauMax + 1);
    double running = 0.0;
    // Starts at 1 rather than tauMin because the running sum needs every shorter lag.
    for (int tau = 1; tau <= tauMax; ++tau)
    {
        double sum = 0.0;
        for (int i = 0; i < 256; ++i)
        {
            // The subtraction is done in float and only then widened. Widening first would give
            // other bits and break the exact comparison.
            const double diff = (double) (x[i] - x[i + tau]);
            sum += diff * diff;
        }
        running += sum;
        // Dividing by the mean so far makes the value 1 at lag 1 and near 0 at a true period,
        // whatever the level. A constant frame has a running sum of 0 and gets 1.0, which counts
        // as no match.
        d[(size_t) tau] = running > 0.0 ? sum * tau / running : 1.0;
    }

    int tau = tauMin;
    while (tau <= tauMax && ! (d[(size_t) tau] < 0.15))
        ++tau;
    if (tau > tauMax)
        return r;
    // The first lag under 0.15 is often still on the slope, so follow it down to the bottom of the
    // dip. Taking the first dip rather than the deepest avoids landing on a multiple of the
    // period.
    while (tau + 1 <= tauMax && d[(size_t) tau] > d[(size_t) tau + 1])
        ++tau;
    r.pitched = true;

    double refined = tau;
    // A parabola needs a neighbour on both sides, so a lag at either limit stays whole.
    if (tau > tauMin && tau < tauMax)
    {
        const double den = d[(size_t) tau - 1] - 2.0 * d[(size_t) tau] + d[(size_t) tau + 1];
        const double delta = std::abs (den) > 1e-12 ? 0.5 * (d[(size_t) tau - 1] - d[(size_t) tau + 1]) / den : 0.0;
        // With values 0.2, 0.1 and 0.15 around lag 55, the shift is 0.5 x 0.05 / 0.15 = 0.17, so
        // the period becomes 55.17. The clamp keeps the minimum within half a sample.
        refined += std::min (0.5, std::max (-0.5, delta));
    }
    r.frequency = analysisRate / refined;
    const int note = (int) std::round (12.0 * std::log2 (r.frequency / 440.0) + 69.0 - tuningCents / 100.0);
    r.pitchClass = ((note % 12) + 12) % 12;
    // Level sets a factor from 0.2 to 3, reaching the top at an RMS of 0.075, and a poor match
    // reduces it: an RMS of 0.05 with d = 0.1 gives 2 x 0.9 = 1.8.
    r.strength = std::min (3.0, std::max (0.2, 40.0 * std::sqrt (energy / 512))) * (1.0 - d[(size_t) tau]);
    return r;
}
} // namespace

TEST (PitchTracker, FrameAnalysisEqualsThePlainComputationBitForBit)
{
    const auto noise = whiteNoise (4096, 0.3f);
    std::vector<std::vector<float>> frames;
    // The outer notes lie close to the limits of 70 and 1500 Hz, where the ends of the lag range
    // come into play.
    for (double f : { 75.0, 98.0, 147.0, 220.0, 441.0, 880.0, 1400.0 })
        frames.push_back (testsignals::sawtooth (f, rate, 0.1, 4, 0.3));
    frames.push_back (testsignals::chord ({ 48, 52, 55 }, rate, 0.1));
    frames.push_back (std::vector<float> (noise.begin(), noise.begin() + 600));

    for (double analysisRate : { 11025.0, 12000.0, 16000.0 })
        for (const auto& frame : frames)
            for (size_t offset : std::initializer_list<size_t> { 0, 37 })
            {
                const auto ours = PitchTracker::analyseFrame (frame.data() + offset, analysisRate, 12.5);
                const auto plain = referenceEstimate (frame.data() + offset, analysisRate, 12.5);
                ASSERT_EQ (ours.voiced, plain.voiced);
                ASSERT_EQ (ours.pitched, plain.pitched);
                ASSERT_EQ (ours.pitchClass, plain.pitchClass);
                ASSERT_EQ (ours.frequency, plain.frequency);
                ASSERT_EQ (ours.strength, plain.strength);
            }
}

TEST (PitchTracker, TrackedFramesAreAnalysedAsTheirSamplesWritten)
{
    // A model of the ring: 512 slots whose position, but not contents, restarts with a
    // reset; every 256 samples its frame, oldest first, goes through the frame analysis.
    std::vector<float> slots (512, 0.0f);
    int write = 0, counter = 0;
    std::int64_t voiced = 0, pitched = 0;
    double voice[12] {};
    const auto modelPush = [&] (float s)
    {
        slots[(size_t) write] = s;
        write = (write + 1) % 512;
        if (++counter < 256)
            return;
        counter = 0;
        // The write position points at the oldest sample, so the frame runs from there to the end
        // and then from the start.
        std::vector<float> frame (slots.begin() + write, slots.end());
        frame.insert (frame.end(), slots.begin(), slots.begin() + write);
        const auto e = PitchTracker::analyseFrame (frame.data(), rate, 0.0);
        voiced += e.voiced ? 1 : 0;
        if (! e.pitched)
            return;
        ++pitched;
        // The fade comes before the new strength is added and happens only on pitched frames; the
        // other order would fade the newest note too.
        for (double& v : voice)
            v *= std::exp (-(256.0 / rate) / 120.0);
        voice[e.pitchClass] += e.strength;
    };

    // Notes whose level steps across the voiced threshold and through the unclamped range
    // of the strength, and noise; a reset in the middle of a frame.
    std::vector<float> signal;
    for (double level : { 0.05, 0.0012, 0.02, 0.07, 0.0, 0.03 })
        for (float v : testsignals::sawtooth (196.0 * (1.0 + level), rate, 0.13, 4, level))
            signal.push_back (v);
    const auto noise = whiteNoise (3000, 0.04f);
    signal.insert (signal.end(), noise.begin(), noise.end());

    PitchTracker tracker;
    tracker.prepare();
    tracker.reset();
    for (size_t i = 0; i < signal.size(); ++i)
    {
        // Sample 868 lies 100 samples into the fourth frame. The model clears its position and
        // counts but not its slots, so old samples still reach the first frame after the reset.
        if (i == 256 * 3 + 100)
        {
            tracker.reset();
            write = counter = 0;
            voiced = pitched = 0;
            std::fill (std::begin (voice), std::end (voice), 0.0);
        }
        tracker.push (signal[i], rate, 0.0);
        modelPush (signal[i]);
    }

    EXPECT_EQ (tracker.getVoicedFrames(), voiced);
    EXPECT_EQ (tracker.getPitchedFrames(), pitched);
    EXPECT_GT (pitched, 10);
    EXPECT_LT (voiced, (std::int64_t) signal.size() / 256 - 3); // some frames were too quiet
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (tracker.getVoiceChroma()[pc], voice[pc]) << pc;
}
