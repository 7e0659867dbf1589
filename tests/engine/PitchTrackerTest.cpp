#include "TestSignals.h"

#include "engine/PitchTracker.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 12000.0;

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
        EXPECT_NEAR (estimate.frequency, f, f * 0.003) << f;
        const int expectedClass = (int) std::lround (12.0 * std::log2 (f / 440.0) + 69.0) % 12;
        EXPECT_EQ (estimate.pitchClass, expectedClass) << f;
        EXPECT_GT (estimate.strength, 0.2) << f;
    }
}

TEST (PitchTracker, QuietAndNoisyFramesAddNothing)
{
    const auto quiet = testsignals::sine (220.0, rate, 0.1, 0.001); // mean square 5e-7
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
    EXPECT_EQ (tracker.getVoicedFrames(), frames + 11);
    EXPECT_EQ (voice[9], before);
}

TEST (PitchTracker, RingContentsSurviveAReset)
{
    PitchTracker tracker;
    tracker.prepare();
    tracker.reset();
    pushAll (tracker, testsignals::sine (220.0, rate, 512.0 / rate, 0.3));

    tracker.reset();
    const std::vector<float> silence (256, 0.0f);
    pushAll (tracker, silence); // the frame still holds 256 samples of tone
    EXPECT_EQ (tracker.getVoicedFrames(), 1);
    pushAll (tracker, silence); // only new samples now
    EXPECT_EQ (tracker.getVoicedFrames(), 1);
}
