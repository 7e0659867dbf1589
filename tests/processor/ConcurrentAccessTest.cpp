/*
 * Runs processing, snapshot reading and result restoring on three threads at once, to bring out
 * races between them. The main thread pushes a chord through processBlock as fast as it can, while
 * the editor and host threads loop until it sets stop. Processing and restoring exclude each other
 * through the callback lock; the editor's calls do not take it.
 */
#include "TestSignals.h"

#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The threads of a running plug-in: the audio thread processes, the editor reads, asks
// for resets and switches the analysis rules, the host restores a saved result under the callback lock.
TEST (ConcurrentAccess, ReadersResetsAndRestoresWhileProcessing)
{
    KeyProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto signal = testsignals::chord ({ 48, 60, 64, 67 }, 48000.0, 6.0);

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };

    std::thread editor ([&]
                        {
                            KeySnapshot copy;
                            // Since i starts at 0, a reset and a switch to refined are requested
                            // at once; classic follows at 7000 and refined again at 14000.
                            for (int i = 0; ! stop.load(); ++i)
                            {
                                processor.engine.readSnapshot (copy);
                                // A bound that holds for any complete snapshot. A failure returns
                                // from the lambda and so ends this thread.
                                ASSERT_LE (copy.orbitCount, 48);
                                reads.fetch_add (1);
                                if (i % 5000 == 0)
                                    processor.resetRequested = true;
                                if (i % 7000 == 0)
                                    processor.chooseEngineProfile (i % 14000 == 0 ? EngineProfile::refined : EngineProfile::classic);
                                std::this_thread::yield();
                            } });

    std::thread host ([&]
                      {
                          while (! stop.load())
                          {
                              {
                                  // The inner scope frees the lock before the sleep, so processing
                                  // is not held up for 2 ms.
                                  const juce::ScopedLock lock (processor.getCallbackLock());
                                  processor.engine.restoreResult (9, 0.5f, 100.0f);
                              }
                              std::this_thread::sleep_for (std::chrono::milliseconds (2));
                          } });

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + 512 <= signal.size(); start += 512)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, signal.data() + start, 512);

        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }

    // Must come before the joins, or both loops would run forever.
    stop = true;
    editor.join();
    host.join();

    EXPECT_GT (reads.load(), 0);
    const auto last = processor.engine.readSnapshot();
    // The last key depends on how the threads interleaved, so only its lower bound can be checked.
    EXPECT_GE (last.key, -1);
}
