/*
 * Decodes two files side by side in chunks of equal size and stops at the first difference.
 * Decoder, rate and channel count must agree before any sample is compared, and the files match
 * only if both then end on the same read.
 */
#include "analyzer/decode/DecodedAudioCompare.h"

#include "analyzer/decode/AudioFileDecoder.h"

#include <cstring>

namespace
{
constexpr int chunkFrames = 1 << 15;

// Compares bytes, not values: 0.0 and -0.0 differ, while identical NaNs match. Both buffers need
// the same channel count and at least this many frames; zero frames count as equal.
bool sameFrames (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int frames)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) frames) != 0)
            return false;

    return true;
}

bool fail (std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}
} // namespace

bool decodeToSameAudio (const std::string& original, const std::string& copy, std::string& error)
{
    AudioFileDecoder before, after;

    if (before.open (original) != OpenResult::opened)
        return fail (error, "the original does not decode: " + before.getError());

    if (after.open (copy) != OpenResult::opened)
        return fail (error, "the tagged copy does not decode: " + after.getError());

    // Two decoders may round the same audio differently, so a bit-for-bit comparison is only
    // meaningful within one.
    if (std::string (before.getDecoderName()) != after.getDecoderName())
        return fail (error, "the tagged copy goes to another decoder");

    if (before.getSampleRate() != after.getSampleRate() || before.getNumChannels() != after.getNumChannels())
        return fail (error, "the tagged copy decodes to another format");

    juce::AudioBuffer<float> a, b;

    for (;;)
    {
        const int framesA = before.readNext (a, chunkFrames);
        const int framesB = after.readNext (b, chunkFrames);

        if (framesA < 0 || framesB < 0)
            return fail (error, "decoding failed while comparing the audio");

        // The counts are compared first, so sameFrames never looks past what either read
        // delivered.
        if (framesA != framesB || ! sameFrames (a, b, framesA))
            return fail (error, "the tagged copy's audio differs from the original's");

        // The counts are equal here, so both files have ended; a cut file would have given -1
        // instead.
        if (framesA == 0)
            return true;
    }
}
