#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Whether two renderings hold the very same samples, bit for bit, and where they part.
struct SampleComparison
{
    bool identical = false;
    int firstDifferentFrame = -1; // -1 when the samples agree as far as both go
    int firstDifferentChannel = -1;
    float referencePeak = 0.0f;

    juce::String describe (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& rendering) const;
};

// Identical means the same channel count, the same length and every sample's bits equal.
SampleComparison compareSamples (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& rendering);
