#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// How a recording of a signal played through a host compares with the signal:
// where in the recording it starts, and per channel its level and its shape.
struct RecordingComparison
{
    struct Channel
    {
        double gainDb = 0.0; // recorded level relative to the reference
        double correlation = 0.0; // normalised, 1 for the same shape
    };

    bool found = false; // false when the recording is too short to hold the reference
    int lagSamples = 0;
    std::vector<Channel> channels;

    // Same shape and level within the tolerances, on every channel.
    bool matches (double maxGainErrorDb, double minCorrelation) const;
    juce::String describe() const;
};

// Finds the reference in the recording (coarsely by envelope, then to the sample) and
// measures each of the reference's channels there.
RecordingComparison compareRecording (const juce::AudioBuffer<float>& reference,
                                      const juce::AudioBuffer<float>& recording);
