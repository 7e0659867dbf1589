/*
 * Compares two audio buffers by the bits of their samples and puts the outcome into words.
 * compareSamples searches the channels and frames that both buffers have, keeps the earliest
 * difference, and then lets the shapes decide too. The result stores positions, not sample values,
 * so describe must be given the same two buffers again.
 */
#include "SampleComparison.h"

#include <cstring>

namespace
{
// The first frame of `channel` whose bits differ, or -1.
int firstDifference (const float* a, const float* b, int frames)
{
    // Comparing bits tells 0.0f from -0.0f, which == treats as equal, and accepts a NaN with the
    // same bits, which == would reject.
    for (int frame = 0; frame < frames; ++frame)
        if (std::memcmp (a + frame, b + frame, sizeof (float)) != 0)
            return frame;
    return -1;
}
} // namespace

SampleComparison compareSamples (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& rendering)
{
    SampleComparison result;
    const int channels = juce::jmin (reference.getNumChannels(), rendering.getNumChannels());
    const int frames = juce::jmin (reference.getNumSamples(), rendering.getNumSamples());

    for (int channel = 0; channel < reference.getNumChannels(); ++channel)
        result.referencePeak = juce::jmax (result.referencePeak, reference.getMagnitude (channel, 0, reference.getNumSamples()));

    for (int channel = 0; channel < channels; ++channel)
    {
        const int frame = firstDifference (reference.getReadPointer (channel), rendering.getReadPointer (channel), frames);
        // If channel 0 first differs at frame 500 and channel 1 at 120, frame 120 wins; on a tie
        // the lower channel stays.
        if (frame >= 0 && (result.firstDifferentFrame < 0 || frame < result.firstDifferentFrame))
        {
            result.firstDifferentFrame = frame;
            result.firstDifferentChannel = channel;
        }
    }

    // Buffers of 48000 and 47990 frames that agree throughout the overlap have no differing frame,
    // yet are not identical.
    result.identical = result.firstDifferentFrame < 0 && reference.getNumChannels() == rendering.getNumChannels()
                       && reference.getNumSamples() == rendering.getNumSamples();
    return result;
}

juce::String SampleComparison::describe (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& rendering) const
{
    juce::String text;
    text << reference.getNumSamples() << " and " << rendering.getNumSamples() << " frames, "
         << reference.getNumChannels() << " and " << rendering.getNumChannels() << " channels, reference peak "
         << juce::String (referencePeak, 6);
    if (firstDifferentFrame >= 0)
        text << ", first difference at frame " << firstDifferentFrame << " of channel " << firstDifferentChannel
             << " (" << reference.getSample (firstDifferentChannel, firstDifferentFrame) << " and "
             << rendering.getSample (firstDifferentChannel, firstDifferentFrame) << ")";
    return text;
}
