/*
 * Feeds signals to an engine in blocks, as a host would, and records each step's snapshot with the
 * input sample count at that moment. Both vectors grow together in the observer, so equal indexes
 * belong to the same step.
 */
#pragma once

#include "engine/KeyEngine.h"

#include <vector>

// Runs signals through an engine and keeps every snapshot built by a publication step.
struct EngineHarness
{
    explicit EngineHarness (double sampleRate)
    {
        engine.prepare (sampleRate);
        engine.setPublicationObserver ([this] (const KeySnapshot& s)
                                       {
                                           steps.push_back (s);
                                           inputSamplesAtStep.push_back (engine.getInputSampleCount()); });
    }

    void feed (const std::vector<float>& signal, int blockSize = 512)
    {
        for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        {
            // The last block may be shorter: 1000 samples go in as 512 and 488.
            const auto length = std::min ((size_t) blockSize, signal.size() - start);
            engine.process (signal.data() + start, (int) length);
        }
    }

    void feedSilence (double seconds)
    {
        feed (std::vector<float> ((size_t) (seconds * engine.getSampleRate()), 0.0f));
    }

    // Needs at least one recorded step.
    const KeySnapshot& last() const { return steps.back(); }

    KeyEngine engine;
    std::vector<KeySnapshot> steps;
    std::vector<std::int64_t> inputSamplesAtStep;
};
