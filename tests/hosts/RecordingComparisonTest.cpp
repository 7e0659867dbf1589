/*
 * Checks compareRecording against recordings made from a known reference, so the right verdict is
 * known beforehand. A simulated path delays and slightly smooths tone bursts, then each case
 * damages that recording in one way. The undamaged case must match and report the delay, while the
 * damaged ones must be turned down at the same limits. A recording too short to hold the reference
 * must give no match.
 */
#include "RecordingComparison.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int leadIn = 12345; // silence the recorder catches before playback starts

// What a real path through JACK does to the signal: a delay, a little smoothing.
juce::AudioBuffer<float> recordThroughCleanPath (const juce::AudioBuffer<float>& reference)
{
    // The extra length leaves 12345 silent samples before the playback and as many after it.
    juce::AudioBuffer<float> recording (2, reference.getNumSamples() + 2 * leadIn);
    recording.clear();

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* in = reference.getReadPointer (channel);
        auto* out = recording.getWritePointer (channel, leadIn);
        float previous = 0.0f;
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            // The weights add up to 1, so low tones keep their level. Only the previous input is
            // mixed in, which shifts them by about a tenth of a sample, well inside the tolerance
            // of 1 on the lag.
            out[i] = 0.9f * in[i] + 0.1f * previous;
            previous = in[i];
        }
    }

    return recording;
}

struct Damage
{
    const char* name;
    std::function<void (juce::AudioBuffer<float>&)> apply;
    bool stillMatches;
};

TEST (RecordingComparison, AcceptsACleanPathAndRejectsEachKindOfDamage)
{
    const auto reference = makeToneBursts (sampleRate);

    const std::vector<Damage> cases {
        { "clean path", [] (auto&) {}, true },
        { "swapped channels",
          [] (auto& audio)
          {
              // Channel 0 is overwritten first, so its old samples must come from a copy when
              // channel 1 is filled.
              juce::AudioBuffer<float> copy (audio);
              audio.copyFrom (0, 0, copy, 1, 0, copy.getNumSamples());
              audio.copyFrom (1, 0, copy, 0, 0, copy.getNumSamples());
          },
          false },
        { "3 dB quieter", [] (auto& audio)
          { audio.applyGain (0.7071f); },
          false },
        { "one silent channel", [] (auto& audio)
          { audio.clear (1, 0, audio.getNumSamples()); },
          false },
        { "100 ms drop-out", [] (auto& audio)
          { audio.clear (leadIn + 48000, 4800); },
          false },
        { "inverted channel", [] (auto& audio)
          { audio.applyGain (1, 0, audio.getNumSamples(), -1.0f); },
          false },
    };

    for (const auto& damage : cases)
    {
        // Each case starts from a new recording, so damage does not carry over from one to the
        // next.
        auto recording = recordThroughCleanPath (reference);
        damage.apply (recording);

        const auto comparison = compareRecording (reference, recording);

        EXPECT_EQ (comparison.matches (0.5, 0.99), damage.stillMatches) << damage.name << ": " << comparison.describe();
        if (damage.stillMatches)
        {
            EXPECT_NEAR (comparison.lagSamples, leadIn, 1) << damage.name;
        }
    }
}

TEST (RecordingComparison, FindsNothingInARecordingShorterThanTheReference)
{
    const auto reference = makeToneBursts (sampleRate);
    juce::AudioBuffer<float> recording (2, reference.getNumSamples() / 2);
    recording.clear();

    const auto comparison = compareRecording (reference, recording);

    EXPECT_FALSE (comparison.found);
    EXPECT_FALSE (comparison.matches (0.5, 0.99));
}
} // namespace
