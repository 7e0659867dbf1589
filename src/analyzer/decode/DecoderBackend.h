#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>

enum class OpenResult
{
    opened,
    notRecognised, // not a file this decoder reads (for FFmpeg: no audio stream at all)
    failed // recognised, but damaged or unusable: the reason is in getError()
};

// One way of turning an opened file into consecutive chunks of float samples at the file's
// own rate and channel count.
class DecoderBackend
{
public:
    virtual ~DecoderBackend() = default;

    // Reads up to maxFrames frames of every channel into buffer (resized when too small).
    // Returns the frames read, 0 at the end of the audio and -1 on a failure, with the
    // reason in getError(). The end is reported only once the audio was checked complete.
    virtual int readNext (juce::AudioBuffer<float>& buffer, int maxFrames) = 0;

    virtual double getSampleRate() const noexcept = 0;
    virtual int getNumChannels() const noexcept = 0;

    // The length the file announces, for progress only; 0 when it announces none.
    virtual std::int64_t getExpectedFrames() const noexcept = 0;

    const std::string& getError() const noexcept { return error; }

protected:
    std::string error;
};

// Beyond these the file's header is more likely damaged than the recording unusual.
namespace streamLimits
{
constexpr double lowestSampleRate = 1000.0;
constexpr double highestSampleRate = 1536000.0;
constexpr int mostChannels = 64;
} // namespace streamLimits

// A reason for refusing the stream's rate or channel count, or empty when they are usable.
std::string checkStreamShape (double sampleRate, int channels);

// A file may end a little before the length its header states (encoder padding, a last
// partial frame) without having been cut; beyond this shortfall it was cut.
std::int64_t allowedShortfall (double sampleRate);

// "truncated (the header promises 20.0 s, the file holds at most 10.0 s)" and the like.
std::string truncationMessage (double promisedSeconds, const char* holds, double heldSeconds);
