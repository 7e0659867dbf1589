#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One way a host drives a plug-in: a sample rate, the largest block it promised in
// prepareToPlay, and the block sizes it then uses in turn (0 and 1 included).
struct PassThroughCase
{
    double sampleRate;
    int maxBlockSize;
    std::vector<int> blockSizes;
    double seconds;
};

struct PassThroughResult
{
    juce::int64 samplesCompared = 0;
    int blocksProcessed = 0;
    int zeroSampleBlocks = 0;
    int parameterChanges = 0;

    // The first sample that differs from the input, if any.
    bool identical = true;
    int mismatchChannel = -1;
    juce::int64 mismatchSample = -1;
    float expected = 0.0f;
    float actual = 0.0f;

    juce::String describe() const;
};

// Prepares the plug-in for the case, plays a signal through it in the case's block
// sizes while the host moves "Listen" and "Source" half-way, compares every output
// sample with its input bit for bit, then releases the plug-in's resources.
PassThroughResult runPassThrough (juce::AudioPluginInstance& plugin, const PassThroughCase& testCase);
