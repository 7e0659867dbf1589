/*
 * Judges a stream's rate, channel count and length, and words the refusals.
 */
#include "analyzer/decode/DecoderBackend.h"

#include <cmath>

std::string checkStreamShape (double sampleRate, int channels)
{
    // The finite test is needed for NaN, which would pass both range comparisons.
    if (! std::isfinite (sampleRate) || sampleRate < streamLimits::lowestSampleRate || sampleRate > streamLimits::highestSampleRate)
        return "unsupported sample rate " + juce::String (sampleRate).toStdString();

    if (channels < 1 || channels > streamLimits::mostChannels)
        return "unsupported channel count " + std::to_string (channels);

    return {};
}

std::string truncationMessage (double promisedSeconds, const char* holds, double heldSeconds)
{
    return "truncated (the header promises " + juce::String (promisedSeconds, 1).toStdString() + " s, " + holds + " "
           + juce::String (heldSeconds, 1).toStdString() + " s)";
}

std::int64_t allowedShortfall (double sampleRate)
{
    // At 48000 Hz this is 4096 + 2400 = 6496 frames, about 0.14 s; at low rates the fixed part
    // dominates.
    return 4096 + (std::int64_t) (0.05 * sampleRate);
}
