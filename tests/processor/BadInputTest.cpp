/*
 * Drives KeyProcessor with samples, rates and restored results at and beyond their limits and
 * checks what the engine then shows. The first test plays the same synthetic song with and without
 * a burst of huge samples and compares the published snapshots of the two runs. The fixture tests
 * start from a restored key and watch it survive unusable sample rates, or give way to a reset
 * that had to wait. The last test follows extreme scores and tempos through restoring, silence and
 * a new preparation. Publication observers are set after preparation, so they record only what
 * comes later.
 */
#include "KeyEngineTestAccess.h"
#include "SnapshotCompare.h"
#include "TestSignals.h"

#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int dMajor = 2;

// A key with a beat: a held triad over its bass note, with clicks at 120 BPM, quiet enough
// that the level meter does not saturate.
std::vector<float> keyWithBeat (const std::vector<int>& notes, double seconds)
{
    auto out = testsignals::chord (notes, rate, seconds, 0.05);
    const auto clicks = testsignals::clickTrack (120.0, rate, seconds);
    // Both signals are indexed by the chord's length, so the click track must hold at least as
    // many samples.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += 0.15f * clicks[i];
    return out;
}

struct Song
{
    std::vector<float> music;
    // Must be a multiple of blockSize, because play() compares it for equality with the start of
    // each block; any other value would give no burst at all.
    size_t burstStart = 0;
};

// 3 s of C major, then 60 s of D major; the burst lands in the last block of C major.
Song cThenD()
{
    Song song;
    song.music = keyWithBeat ({ 48, 60, 64, 67 }, 3.0);
    // Integer division rounds down to a block start: 144000 / 512 gives 281, so the burst starts
    // at sample 143872. That block holds the last 128 samples of C major and the first 384 of D
    // major.
    song.burstStart = song.music.size() / blockSize * blockSize;
    song.music = testsignals::concat (song.music, keyWithBeat ({ 50, 62, 66, 69 }, 60.0));
    return song;
}

struct Run
{
    std::vector<KeySnapshot> steps;
    KeySnapshot shown;
};

// Plays the song through a processor of the given channel count; with a burst, channel 0
// carries 512 samples of +-3.4e38 (signs in a fixed pseudo-random order) in place of music.
Run play (const Song& song, int channels, bool withBurst)
{
    KeyProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
    // returns a Run.
    EXPECT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (rate, blockSize);

    Run run;
    processor.engine.setPublicationObserver ([&run] (const KeySnapshot& s)
                                             { run.steps.push_back (s); });

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    unsigned noise = 2024u;

    // Only whole blocks are played. The 3024000 samples of 63 s make 5906 blocks, and the last 128
    // samples are dropped.
    for (size_t start = 0; start + blockSize <= song.music.size(); start += blockSize)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, song.music[start + (size_t) i]);

        if (withBurst && start == song.burstStart)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Unsigned arithmetic wraps, so the sequence is the same in each run. Bit 8 of
                // this generator repeats after 512 steps, which gives one block exactly 256
                // positive and 256 negative samples.
                noise = noise * 1664525u + 1013904223u;
                // Still finite, but just below the largest float: adding two of the same sign, or
                // squaring one in float, overflows to infinity. In stereo channel 1 keeps its
                // music; in mono nothing of the music is left in this block.
                buffer.setSample (0, i, (noise & 0x100u) != 0 ? 3.4e38f : -3.4e38f);
            }
        }

        processor.processBlock (buffer, midi);
    }

    run.shown = processor.engine.readSnapshot();
    return run;
}
} // namespace

TEST (HugeInputRecovery, BurstOfHugeSamplesIsForgottenLikeAnyOtherSound)
{
    const auto song = cThenD();
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels == 1 ? "mono" : "stereo");
        const auto clean = play (song, channels, false);
        // The clean run has to find the key, a tempo and an unsaturated level first; otherwise the
        // comparison with the burst run would prove nothing.
        ASSERT_EQ (clean.shown.key, dMajor);
        ASSERT_TRUE (clean.shown.confirmed);
        ASSERT_GT (clean.shown.bpm, 0.0f);
        ASSERT_LT (clean.shown.inputLevel, 0.9f);

        const auto burst = play (song, channels, true);
        // The burst may neither suppress nor add a publication, which also lets the two runs be
        // matched step by step.
        ASSERT_EQ (burst.steps.size(), clean.steps.size());
        // Each step is checked, not just the last, so a NaN or infinity that shows briefly and
        // then disappears still fails.
        for (size_t i = 0; i < burst.steps.size(); ++i)
            ASSERT_TRUE (snapshotIsFinite (burst.steps[i])) << "step " << i;

        EXPECT_EQ (burst.shown.key, dMajor);
        EXPECT_TRUE (burst.shown.confirmed);
        // Exact equality: after 60 s of D major the burst may leave no trace in the tempo, while
        // the level below is allowed a difference of 0.01.
        EXPECT_EQ (burst.shown.bpm, clean.shown.bpm);
        EXPECT_LT (burst.shown.inputLevel, 1.0f);
        EXPECT_NEAR (burst.shown.inputLevel, clean.shown.inputLevel, 0.01f);
        EXPECT_GT (burst.shown.certainty, 0.5f);
    }
}

namespace
{
// A processor prepared at 48 kHz showing a restored key, with listening on.
struct ShowingAKey : ::testing::Test
{
    ShowingAKey()
    {
        processor.prepareToPlay (rate, blockSize);
        processor.engine.restoreResult (7, 0.8f, 123.0f);
        // Set after the restore, so neither the preparation nor the restore above is counted.
        processor.engine.setPublicationObserver ([this] (const KeySnapshot&)
                                                 { ++publications; });
    }

    // Plays a sine whose phase runs on from block to block within one call, and checks that
    // processing leaves each sample as it was. A failed ASSERT returns from this method only, not
    // from the calling test.
    void playBlocks (int count, float level = 0.2f)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < count; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, level * (float) std::sin (0.05 * (b * blockSize + i) + c));

            const auto original = buffer;
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
        }
    }

    KeyProcessor processor;
    int publications = 0;
};
} // namespace

TEST_F (ShowingAKey, RateThatCannotBeAnalysedStopsTheAnalysisAndKeepsTheDisplay)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Negative, non-finite, zero and tiny rates, and the nearest whole values outside the accepted
    // range of 8000 to 768000 Hz.
    const double rates[] = { -48000.0, std::numeric_limits<double>::quiet_NaN(), inf, -inf, 0.0, 1e-300, 7999.0, 768001.0, 1e300 };

    for (double bad : rates)
    {
        SCOPED_TRACE (bad);
        processor.prepareToPlay (rate, blockSize);
        // Restored again for each rate, so a display lost at one rate cannot affect the check of
        // the next.
        processor.engine.restoreResult (7, 0.8f, 123.0f);
        const auto shown = processor.engine.readSnapshot();

        EXPECT_NO_THROW (processor.prepareToPlay (bad, blockSize));
        // Zeroed after the preparation, so that only publications caused by the 200 blocks (102400
        // samples) count.
        publications = 0;
        playBlocks (200);
        EXPECT_EQ (publications, 0);
        EXPECT_EQ (processor.engine.getInputSampleCount(), 0);
        EXPECT_TRUE (snapshotsIdentical (processor.engine.readSnapshot(), shown));
    }

    // The edges of the range are analysed, and a good rate brings the analysis back.
    for (double good : { 8000.0, 768000.0, 48000.0 })
    {
        SCOPED_TRACE (good);
        processor.prepareToPlay (good, blockSize);
        // Nothing is restored in this loop: key 7 has come through the last bad rate and each
        // preparation since.
        EXPECT_EQ (processor.engine.readSnapshot().key, 7);
        publications = 0;
        // A hop is counted after decimation, so it takes hopSize * decimation input samples.
        // Rounding down and adding one block just passes that point: a product of 2048 would give
        // 5 blocks, or 2560 samples, and one publication is due.
        playBlocks (KeyEngine::hopSize * processor.engine.getDecimation() / blockSize + 1);
        EXPECT_EQ (publications, 1);
    }
}

TEST_F (ShowingAKey, ResetThatMeetsAReaderIsPublishedAtALaterBlock)
{
    auto& lock = KeyEngineTestAccess::publishLock (processor.engine);

    // The reset must get through with listening off as well as on.
    for (float listen : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (listen);
        processor.engine.restoreResult (7, 0.8f, 123.0f);
        processor.listenValue->store (listen);
        processor.resetRequested = true;

        // Holding the lock here plays the part of a reader in the middle of its copy. The block
        // has to return without publishing, so the old key is still shown after the lock is
        // released.
        lock.enter();
        playBlocks (1);
        lock.exit();
        EXPECT_EQ (processor.engine.readSnapshot().key, 7);

        // The test does not request the reset again; the engine has to remember that the empty
        // snapshot is still due.
        playBlocks (1);
        EXPECT_TRUE (snapshotsIdentical (processor.engine.readSnapshot(), KeyEngine::emptySnapshot()));
    }
}

TEST (RestoredResult, TempoOutsideThePlausibleRangeAndFullCertaintyAreNotShown)
{
    struct Case
    {
        float score, bpm;
        float shownScore, shownCertainty, shownBpm;
    };
    const float huge = std::numeric_limits<float>::max();
    // The score is limited to 0..1, certainty follows it but stops at 0.99, and a tempo outside
    // 30..300 is shown as 0. So 0.995 keeps its score but shows certainty 0.99, and -3 becomes 0
    // for both, while 30 and 300 themselves are kept.
    const Case cases[] = {
        { 1.0f, huge, 1.0f, 0.99f, 0.0f },
        { 1e30f, 99999999.0f, 1.0f, 0.99f, 0.0f },
        { -3.0f, -120.0f, 0.0f, 0.0f, 0.0f },
        { 0.995f, 29.9f, 0.995f, 0.99f, 0.0f },
        { 0.99f, 300.1f, 0.99f, 0.99f, 0.0f },
        { 0.5f, 30.0f, 0.5f, 0.5f, 30.0f },
        { 0.5f, 300.0f, 0.5f, 0.5f, 300.0f },
        { 0.7f, 120.0f, 0.7f, 0.7f, 120.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.score) + " " + juce::String (c.bpm));
        KeyProcessor processor;
        processor.prepareToPlay (rate, blockSize);
        processor.engine.restoreResult (4, c.score, c.bpm);

        // Used three times, as the shown values must be the same after the restore, after silence
        // and after a new preparation.
        auto check = [&c] (const KeySnapshot& s, const char* when)
        {
            SCOPED_TRACE (when);
            EXPECT_EQ (s.key, 4);
            EXPECT_TRUE (s.confirmed);
            EXPECT_FLOAT_EQ (s.score, c.shownScore);
            EXPECT_FLOAT_EQ (s.certainty, c.shownCertainty);
            EXPECT_FLOAT_EQ (s.bpm, c.shownBpm);
        };

        check (processor.engine.readSnapshot(), "restored");

        // Silence keeps the restored result on show, step after step.
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        juce::MidiBuffer midi;
        // 40 blocks are 20480 samples of silence.
        for (int b = 0; b < 40; ++b)
            processor.processBlock (silence, midi);
        check (processor.engine.readSnapshot(), "after silent steps");

        // A re-preparation carries the shown result over with the same limits.
        processor.prepareToPlay (44100.0, blockSize);
        check (processor.engine.readSnapshot(), "carried over");
    }
}
