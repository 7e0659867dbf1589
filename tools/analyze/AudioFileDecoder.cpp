/*
 * Decodes one audio file at a time into float buffers, front to back. open() has to succeed first:
 * it drops the previous file's state, picks a format by extension, creates a reader and checks the
 * header's numbers before any chunk is read. readNext() then moves forward from a stored frame
 * position that open() resets. A failed open() leaves no reader, so readNext() returns -1 and the
 * numeric getters return zero.
 */
#include "AudioFileDecoder.h"

#include <cmath>

namespace
{
// Beyond these the file's header is more likely damaged than the recording unusual.
constexpr double lowestSampleRate = 1000.0;
constexpr double highestSampleRate = 1536000.0;
constexpr unsigned int mostChannels = 64;

// Only a fixed number of bytes per frame lets open() hold the file size against the promised
// length; compressed audio is normally smaller than its decoded samples and would be refused.
bool storesPlainSamples (const juce::AudioFormat& format)
{
    return dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr
           || dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr;
}

juce::AudioFormat* formatForExtension (juce::AudioFormatManager& formats, const juce::File& file)
{
    for (auto* format : formats)
        if (format->canHandleFile (file))
            return format;

    return nullptr;
}
} // namespace

AudioFileDecoder::AudioFileDecoder()
{
    formats.registerBasicFormats();
}

bool AudioFileDecoder::open (const juce::File& file)
{
    reader.reset();
    position = 0;
    error.clear();

    if (file.isDirectory())
        return fail ("is a directory");

    if (! file.existsAsFile())
        return fail ("no such file");

    auto* format = formatForExtension (formats, file);

    if (format == nullptr)
        return fail ("unsupported file type \"" + file.getFileExtension() + "\"");

    auto stream = file.createInputStream();

    if (stream == nullptr || stream->failedToOpen())
        return fail ("cannot be opened for reading");

    // The reader takes over the stream, and true makes JUCE delete it when no reader can be made,
    // so it is not leaked after release().
    reader.reset (format->createReaderFor (stream.release(), true));

    if (reader == nullptr)
        return fail ("cannot be decoded (not a valid " + format->getFormatName() + ")");

    if (! checkStreamProperties())
        return false;

    return ! storesPlainSamples (*format) || checkNotTruncated (file.getSize());
}

// Readers of uncompressed files fill whatever is missing at the end with silence; a file
// cut short would be analysed as if the silence were music, so it is refused instead.
bool AudioFileDecoder::checkNotTruncated (juce::int64 fileBytes)
{
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);

    // Stereo at 16 bits takes 4 bytes per frame, so 48000 frames need 192000 bytes. A depth below
    // 8 bits gives zero here and skips the test, which also keeps zero out of the division below.
    if (bytesPerFrame <= 0 || fileBytes >= reader->lengthInSamples * bytesPerFrame)
        return true;

    const auto seconds = [this] (juce::int64 frames)
    { return juce::String ((double) frames / reader->sampleRate, 1); };
    return fail ("truncated (the header promises " + seconds (reader->lengthInSamples) + " s, the file holds at most "
                 + seconds (fileBytes / bytesPerFrame) + " s)");
}

bool AudioFileDecoder::checkStreamProperties()
{
    const double rate = reader->sampleRate;

    // NaN compares false with both limits, hence the separate finite test. Later code divides by
    // this rate.
    if (! std::isfinite (rate) || rate < lowestSampleRate || rate > highestSampleRate)
        return fail ("unsupported sample rate " + juce::String (rate));

    if (reader->numChannels < 1 || reader->numChannels > mostChannels)
        return fail ("unsupported channel count " + juce::String (reader->numChannels));

    if (reader->lengthInSamples < 0)
        return fail ("invalid length");

    return true;
}

int AudioFileDecoder::readNext (juce::AudioBuffer<float>& buffer, int maxFrames)
{
    if (reader == nullptr)
        return -1;

    // The minimum is taken in 64 bits before narrowing, so a long file cannot overflow int. With
    // 10000 frames and maxFrames at 4096, successive calls return 4096, 4096, 1808 and then 0.
    const auto remaining = reader->lengthInSamples - position;
    const int frames = (int) juce::jmin ((juce::int64) maxFrames, remaining);

    if (frames <= 0)
        return 0;

    // The buffer is never shortened, so callers must use only the returned number of frames.
    const int channels = getNumChannels();

    // The reader fills as many channels as the buffer has, so it gets exactly the file's.
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() < frames)
        buffer.setSize (channels, juce::jmax (frames, buffer.getNumSamples()), false, false, true);

    if (! reader->read (&buffer, 0, frames, position, true, true))
    {
        error = "decoding failed at " + juce::String ((double) position / reader->sampleRate, 2) + " s";
        return -1;
    }

    position += frames;
    return frames;
}

double AudioFileDecoder::getSampleRate() const noexcept
{
    return reader != nullptr ? reader->sampleRate : 0.0;
}

int AudioFileDecoder::getNumChannels() const noexcept
{
    return reader != nullptr ? (int) reader->numChannels : 0;
}

juce::int64 AudioFileDecoder::getLengthInFrames() const noexcept
{
    return reader != nullptr ? reader->lengthInSamples : 0;
}

// Returns false so a check can end in one statement. Messages that quote the reader are built
// before the call, thus before the reset.
bool AudioFileDecoder::fail (const juce::String& reason)
{
    reader.reset();
    error = reason;
    return false;
}
