/*
 * Plays twelve seconds of synthetic music through a KeyProcessor and checks that the audio
 * callback neither allocates nor frees, for both engine profiles and three pairs of sample rate
 * and block size. playAndCount builds everything that allocates first, arms the counter, feeds
 * blocks while flipping the processor's atomics, and disarms before anything is torn down. A
 * second thread polls the snapshot meanwhile; its own heap use stays out of the result because
 * counting is per calling thread. A separate test shows that the counter does see heap calls,
 * since a count of zero would prove nothing otherwise.
 */
#include "AllocationCounter.h"

#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Chords over a kick-like pulse: enough for every stage to run (key, chords, tempo, orbit).
std::vector<float> music (double sampleRate, double seconds)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    const double roots[] = { 130.81, 196.0, 220.0, 174.61 };
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = (double) i / sampleRate;
        // The root changes every two seconds and wraps after eight: at t = 9 the index is 4 % 4 =
        // 0, so 130.81 Hz comes back.
        const double root = roots[(size_t) (t / 2.0) % 4];
        double v = 0.0;
        for (double ratio : { 1.0, 1.25, 1.5, 2.0 })
            v += 0.08 * std::sin (6.283185307179586 * root * ratio * t);
        // The pulse restarts every half second, which is 120 beats per minute, and has decayed to
        // about 2 % after 0.1 s.
        const double beat = std::fmod (t, 0.5);
        v += 0.5 * std::exp (-beat * 40.0) * std::sin (6.283185307179586 * 60.0 * beat);
        out[i] = (float) v;
    }
    return out;
}

struct Scenario
{
    double sampleRate;
    int blockSize;
    EngineProfile profile;
};

// Plays music through a prepared processor with a reset, source changes, listening
// paused and resumed and one oversized block, counting the audio thread's heap use while
// another thread keeps reading the published result.
allocationcounter::Counts playAndCount (const Scenario& scenario, std::int64_t& reads, KeySnapshot& last)
{
    KeyProcessor processor;
    processor.engine.setProfile (scenario.profile);
    processor.prepareToPlay (scenario.sampleRate, scenario.blockSize);

    // A busy reader can make publications skip, so the last result is taken from the
    // observer (which copies into storage that exists already).
    processor.engine.setPublicationObserver ([&last] (const KeySnapshot& s)
                                             { last = s; });

    const auto signal = music (scenario.sampleRate, 12.0);
    const int oversized = 10000;
    juce::AudioBuffer<float> buffer (2, scenario.blockSize);
    juce::AudioBuffer<float> bigBuffer (2, oversized);
    juce::MidiBuffer midi;

    std::atomic<bool> stop { false };
    std::atomic<std::int64_t> readCount { 0 };
    std::thread reader ([&]
                        {
                            KeySnapshot copy;
                            while (! stop.load())
                            {
                                processor.engine.readSnapshot (copy);
                                readCount.fetch_add (1);
                            } });

    // Whole blocks only, so the events below fall close to their second: 48000 / 512 = 93.75
    // becomes 93, and the reset comes at block 186, about 1.98 s.
    const auto blocksPerSecond = (size_t) (scenario.sampleRate / scenario.blockSize);
    allocationcounter::arm();

    size_t position = 0;
    // Room for the oversized block is required on every pass, so neither buffer can read past the
    // end of the signal.
    for (size_t block = 0; position + (size_t) oversized <= signal.size(); ++block)
    {
        if (block == 2 * blocksPerSecond)
            processor.resetRequested = true;
        if (block == 3 * blocksPerSecond)
            processor.sourceValue->store (2.0f);
        if (block == 4 * blocksPerSecond)
            processor.listenValue->store (0.0f);
        if (block == 5 * blocksPerSecond)
            processor.listenValue->store (1.0f);
        if (block == 6 * blocksPerSecond)
            processor.sourceValue->store (1.0f);
        if (block == 7 * blocksPerSecond)
            processor.sourceValue->store (0.0f);

        // Just one block has 10000 samples, more than the size announced to prepareToPlay in each
        // scenario. It must not make the processor grow its storage.
        auto& target = (block == 8 * blocksPerSecond) ? bigBuffer : buffer;
        const int length = target.getNumSamples();
        for (int c = 0; c < 2; ++c)
            target.copyFrom (c, 0, signal.data() + position, length, c == 0 ? 1.0f : 0.5f);

        processor.processBlock (target, midi);
        position += (size_t) length;
    }

    // Disarm before the join and before the buffers go out of scope, or their frees would be
    // counted against the audio path.
    const auto counts = allocationcounter::disarm();
    stop = true;
    reader.join();

    reads = readCount.load();
    return counts;
}
} // namespace

// Storing the pointer in a volatile object keeps the compiler from removing the new and delete
// pair, which it may otherwise do.
int* volatile keepAllocation = nullptr;

TEST (RealtimeSafety, CounterSeesHeapUse)
{
    allocationcounter::arm();
    keepAllocation = new int (3);
    delete keepAllocation;
    void* q = std::malloc (16);
    q = std::realloc (q, 64);
    std::free (q);
    auto v = std::make_unique<std::vector<float>> (100);
    const auto counts = allocationcounter::disarm();
    // The five are new, malloc, realloc, the vector object and its 100 floats. The two frees are
    // delete and free; v is still alive when the counter is disarmed.
    EXPECT_EQ (counts.allocations, 5);
    EXPECT_EQ (counts.frees, 2);
}

TEST (RealtimeSafety, ProcessBlockNeverTouchesTheHeap)
{
    for (auto profile : { EngineProfile::classic, EngineProfile::refined })
        for (const Scenario& scenario : { Scenario { 48000.0, 512, profile }, Scenario { 44100.0, 64, profile }, Scenario { 96000.0, 4096, profile } })
        {
            SCOPED_TRACE (profileName (profile));
            std::int64_t reads = 0;
            KeySnapshot last;
            const auto counts = playAndCount (scenario, reads, last);

            EXPECT_EQ (counts.allocations, 0) << scenario.sampleRate;
            EXPECT_EQ (counts.frees, 0) << scenario.sampleRate;
            // Without a single read the run would say nothing about publishing while another
            // thread reads.
            EXPECT_GT (reads, 0) << scenario.sampleRate;

            // The analysis ran after the reset: evidence, a tempo and a key.
            EXPECT_GT (last.activeSeconds, 4.0f) << scenario.sampleRate;
            EXPECT_GE (last.key, 0) << scenario.sampleRate;
            EXPECT_GT (last.bpm, 0.0f) << scenario.sampleRate;
        }
}
