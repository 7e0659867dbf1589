/*
 * Averages the channels piece by piece in the caller's scratch buffer and hands each piece to the
 * engine in time order.
 */
#include "engine/DownmixFeed.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

void feedDownmix (KeyEngine& engine, const float* const* channels, int numChannels, int numSamples, float* scratch, int scratchSize) noexcept
{
    if (numChannels < 1 || scratchSize < 1)
        return;

    const float gain = 1.0f / (float) numChannels;

    for (int start = 0; start < numSamples; start += scratchSize)
    {
        // The last piece may be shorter: 1000 samples with a scratch of 512 give 512, then 488.
        const int length = std::min (scratchSize, numSamples - start);

        juce::FloatVectorOperations::copy (scratch, channels[0] + start, length);

        for (int channel = 1; channel < numChannels; ++channel)
            juce::FloatVectorOperations::add (scratch, channels[channel] + start, length);

        juce::FloatVectorOperations::multiply (scratch, gain, length);

        engine.process (scratch, length);
    }
}
