/*
 * Follows audio and control values from processBlock into the engine: the mix to mono, the source
 * and listen values, reset requests, and what a new preparation keeps. Signals go through play(),
 * which cuts them into whole blocks, and the results are read from the engine's snapshot and its
 * sample count. The last test records each published step and requires the same sequence for
 * different block sizes.
 */
#include "KeyEngineTestAccess.h"
#include "SnapshotCompare.h"
#include "TestSignals.h"

#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Plays a mono signal through the processor as a host would, copied to every channel
// (negated on odd channels when asked).
void play (KeyProcessor& processor, const std::vector<float>& signal, int blockSize, bool oppositeChannels = false)
{
    const int channels = processor.getTotalNumInputChannels();
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    // A rest shorter than a block is not played: 96000 samples in blocks of 512 make 187 blocks,
    // or 95744 samples.
    for (size_t start = 0; start + (size_t) blockSize <= signal.size(); start += (size_t) blockSize)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = signal[start + (size_t) i];
                buffer.setSample (c, i, (oppositeChannels && (c % 2) == 1) ? -v : v);
            }

        processor.processBlock (buffer, midi);
    }
}

struct PreparedProcessor : ::testing::Test
{
    PreparedProcessor() { processor.prepareToPlay (48000.0, 512); }

    // Counts the samples the engine took in, which shows whether a block reached it at all.
    std::int64_t samplesSeen() const { return processor.engine.getInputSampleCount(); }

    KeyProcessor processor;
};
} // namespace

TEST (ProcessorIntake, ConstructionPublishesTheEmptySnapshot)
{
    KeyProcessor processor;
    EXPECT_TRUE (snapshotsIdentical (processor.engine.readSnapshot(), KeyEngine::emptySnapshot()));
    EXPECT_EQ (processor.engine.getSampleRate(), 48000.0);
    EXPECT_EQ (processor.monoBuffer.size(), 8192u);
}

TEST (ProcessorIntake, PrepareToPlayKeepsTheShownKey)
{
    KeyProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // Gives the engine some history, so that activeSeconds being 0 below shows that the
    // preparation cleared it and kept only the result.
    play (processor, testsignals::sine (440.0, 48000.0, 2.0), 512);
    processor.engine.restoreResult (4, 0.7f, 120.0f);

    // The larger block makes monoBuffer grow from 8192 to 16384.
    processor.prepareToPlay (44100.0, 16384);
    const auto s = processor.engine.readSnapshot();
    EXPECT_EQ (s.key, 4);
    EXPECT_TRUE (s.confirmed);
    EXPECT_FLOAT_EQ (s.score, 0.7f);
    EXPECT_FLOAT_EQ (s.certainty, 0.7f);
    EXPECT_FLOAT_EQ (s.bpm, 120.0f);
    EXPECT_EQ (s.activeSeconds, 0.0f);
    EXPECT_EQ (processor.engine.getDecimation(), 4);
    // 44100 / 4 = 11025: the analysis rate is the input rate divided by the decimation.
    EXPECT_DOUBLE_EQ (processor.engine.getAnalysisRate(), 11025.0);
    EXPECT_EQ (processor.monoBuffer.size(), 16384u);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // Still shown through silence after the re-preparation.
    play (processor, std::vector<float> (48000 * 3, 0.0f), 512);
    EXPECT_EQ (processor.engine.readSnapshot().key, 4);

    processor.prepareToPlay (48000.0, 256);
    // With a block of 256 the buffer goes back to 8192, its minimum size.
    EXPECT_EQ (processor.monoBuffer.size(), 8192u);
    EXPECT_EQ (processor.engine.readSnapshot().key, 4);
}

TEST (ProcessorIntake, PrepareWithoutAShownKeyStaysEmpty)
{
    KeyProcessor processor;
    processor.prepareToPlay (96000.0, 512);
    EXPECT_TRUE (snapshotsIdentical (processor.engine.readSnapshot(), KeyEngine::emptySnapshot()));
    EXPECT_EQ (processor.engine.getDecimation(), 8);
}

TEST_F (PreparedProcessor, SourceRawValuesRoundAndClamp)
{
    // Rounded to the nearest index, then held within 0..2: 2.4 gives 2, 0.6 and 1.4 both give 1,
    // -1 gives 0 and 5 gives 2.
    const std::pair<float, int> cases[] = { { 2.4f, 2 }, { -1.0f, 0 }, { 5.0f, 2 }, { 0.6f, 1 }, { 1.4f, 1 }, { 0.0f, 0 } };
    const std::vector<float> block (512, 0.1f);

    for (auto [raw, expected] : cases)
    {
        // Written straight to the raw value, past the parameter's own snapping, so fractions and
        // values out of range reach processBlock. The engine's mode is read after one block has
        // been played.
        processor.sourceValue->store (raw);
        play (processor, block, 512);
        EXPECT_EQ (KeyEngineTestAccess::sourceMode (processor.engine), expected) << raw;
    }
}

TEST_F (PreparedProcessor, ListenExactlyHalfCountsAsOff)
{
    const std::vector<float> block (512, 0.1f);

    processor.listenValue->store (0.5f);
    play (processor, block, 512);
    EXPECT_EQ (samplesSeen(), 0);

    // Only a value above 0.5 turns listening on. The count of 512 then belongs to this block
    // alone, as the one before was not taken in.
    processor.listenValue->store (0.5001f);
    play (processor, block, 512);
    EXPECT_EQ (samplesSeen(), 512);
}

TEST_F (PreparedProcessor, ResetIsHonouredWhileNotListening)
{
    processor.engine.restoreResult (7, 0.8f, 100.0f);
    processor.listenValue->store (0.0f);
    processor.resetRequested = true;

    // A block without samples does nothing, not even the reset.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    // The request must stay pending, so that the next block with samples can carry it out.
    EXPECT_TRUE (processor.resetRequested.load());
    EXPECT_EQ (processor.engine.readSnapshot().key, 7);

    play (processor, std::vector<float> (512, 0.1f), 512);
    EXPECT_FALSE (processor.resetRequested.load());
    EXPECT_TRUE (snapshotsIdentical (processor.engine.readSnapshot(), KeyEngine::emptySnapshot()));
    // The block that carried out the reset was still not analysed, because listening is off.
    EXPECT_EQ (samplesSeen(), 0);
}

TEST_F (PreparedProcessor, OppositeChannelsFeedSilence)
{
    const auto tone = testsignals::sine (440.0, 48000.0, 2.0);
    // With channel 1 the negative of channel 0, the mono mix cancels to zero.
    play (processor, tone, 512, true);
    auto s = processor.engine.readSnapshot();
    // Silent samples are counted too; only the active time and the level stay at 0.
    EXPECT_EQ (samplesSeen(), (std::int64_t) (tone.size() / 512 * 512));
    EXPECT_EQ (s.activeSeconds, 0.0f);
    EXPECT_EQ (s.inputLevel, 0.0f);

    // The same tone with equal channels does register, so the zeros above came from cancellation
    // and not from the tone.
    play (processor, tone, 512, false);
    s = processor.engine.readSnapshot();
    EXPECT_GT (s.activeSeconds, 0.5f);
    EXPECT_GT (s.inputLevel, 0.5f);
}

TEST_F (PreparedProcessor, AudioPassesThroughUnchanged)
{
    juce::AudioBuffer<float> buffer (2, 512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, (float) std::sin (0.01 * i + c));

    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
}

TEST (ProcessorIntake, BlockSizeDoesNotChangeTheResults)
{
    const auto signal = testsignals::concat (testsignals::chord ({ 48, 60, 64, 67 }, 48000.0, 7.0),
                                             testsignals::clickTrack (120.0, 48000.0, 5.0));

    for (auto profile : { EngineProfile::classic, EngineProfile::refined })
    {
        SCOPED_TRACE (profileName (profile));
        std::vector<std::vector<KeySnapshot>> runs;

        // From single samples to a block above the default buffer size of 8192. The largest comes
        // last, because runs.back() is used as the shortest run below.
        for (int blockSize : { 1, 512, 4096, 10000 })
        {
            KeyProcessor processor;
            processor.engine.setProfile (profile);
            processor.prepareToPlay (48000.0, blockSize);
            runs.emplace_back();
            // The observer keeps this reference, and the next emplace_back may move the vectors.
            // That is fine because the processor and its observer are gone by the end of each
            // pass.
            auto& steps = runs.back();
            processor.engine.setPublicationObserver ([&steps] (const KeySnapshot& s)
                                                     { steps.push_back (s); });
            play (processor, signal, blockSize);
        }

        // 10000 does not divide the signal: compare the steps every run reached.
        const size_t common = runs.back().size();
        // Makes sure that enough steps are compared for the result to mean something.
        ASSERT_GT (common, 100u);
        EXPECT_GT (runs[0][common - 1].bpm, 0.0f); // the tempo stage ran
        // Run 0, fed one sample at a time, is the reference. The snapshots must be identical, not
        // just close.
        for (size_t r = 1; r < runs.size(); ++r)
        {
            ASSERT_GE (runs[r].size(), common);
            for (size_t i = 0; i < common; ++i)
                ASSERT_TRUE (snapshotsIdentical (runs[0][i], runs[r][i])) << "run " << r << " step " << i;
        }
    }
}
