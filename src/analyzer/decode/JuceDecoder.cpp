#include "analyzer/decode/JuceDecoder.h"

#include "analyzer/decode/FlacExtent.h"
#include "analyzer/decode/SampleDataStart.h"
#include "analyzer/platform/DescriptorInputStream.h"
#include "analyzer/platform/OpenedFile.h"

namespace
{
bool storesPlainSamples (const juce::AudioFormat& format)
{
    return dynamic_cast<const juce::WavAudioFormat*> (&format) != nullptr
           || dynamic_cast<const juce::AiffAudioFormat*> (&format) != nullptr;
}

juce::AudioFormat* formatForExtension (juce::AudioFormatManager& formats, const juce::String& extension)
{
    return extension.isEmpty() ? nullptr : formats.findFormatForFileExtension (extension);
}

// An RF64 file states its sizes in its ds64 chunk and 0xFFFFFFFF in the RIFF ones.
bool isRf64 (juce::InputStream& stream)
{
    char tag[4] = {};
    return stream.setPosition (0) && stream.read (tag, 4) == 4 && std::memcmp (tag, "RF64", 4) == 0;
}

std::string secondsText (juce::int64 frames, double rate)
{
    return juce::String ((double) frames / rate, 1).toStdString();
}
} // namespace

JuceDecoder::JuceDecoder()
{
    formats.registerBasicFormats();
}

bool JuceDecoder::handlesExtension (const juce::String& extension)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    return formatForExtension (manager, extension) != nullptr;
}

OpenResult JuceDecoder::open (const OpenedFile& file, const juce::String& extension)
{
    reader.reset();
    position = 0;
    error.clear();

    auto* format = formatForExtension (formats, extension);

    if (format == nullptr)
        return fail ("unsupported file type \"" + extension.toStdString() + "\"", OpenResult::notRecognised);

    reader.reset (format->createReaderFor (new DescriptorInputStream (file.getDescriptor(), file.getSize()), true));

    if (reader == nullptr)
        return fail ("cannot be decoded (not a valid " + format->getFormatName().toStdString() + ")", OpenResult::notRecognised);

    if (reader->lengthInSamples < 0)
        return fail ("invalid length");

    error = checkStreamShape (reader->sampleRate, (int) reader->numChannels);

    if (! error.empty())
        return fail (std::string (error));

    framesToRead = reader->lengthInSamples;
    const bool flac = dynamic_cast<const juce::FlacAudioFormat*> (format) != nullptr;

    // A FLAC header may leave its length unknown (0), which FFmpeg's reader handles; any
    // other file without a frame holds no audio (or was cut), as FFmpeg would say too.
    if (framesToRead == 0)
        return flac ? fail ("holds no audio", OpenResult::notRecognised) : fail ("holds no audio");

    if (flac)
        return checkFlacExtent (file);

    const bool aiff = dynamic_cast<const juce::AiffAudioFormat*> (format) != nullptr;
    if (storesPlainSamples (*format) && ! checkNotTruncated (file, aiff))
        return OpenResult::failed;

    return OpenResult::opened;
}

// Readers of uncompressed files fill whatever is missing at the end with silence; a file
// cut short would be analysed as if the silence were music, so it is refused instead. Only
// the bytes after the start of the sample data count: other chunks before it (a large JUNK
// or cover chunk) hold no samples.
bool JuceDecoder::checkNotTruncated (const OpenedFile& file, bool aiff)
{
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);

    if (bytesPerFrame <= 0)
        return true;

    DescriptorInputStream stream (file.getDescriptor(), file.getSize());
    juce::uint32 statedSize = 0;
    const auto dataStart = findSampleDataStart (stream, aiff, &statedSize);
    const auto heldBytes = file.getSize() - juce::jmax ((juce::int64) 0, dataStart);

    if (! aiff && dataStart >= 0 && statedSize == unknownChunkSize && ! isRf64 (stream))
    {
        framesToRead = juce::jmin (reader->lengthInSamples, heldBytes / bytesPerFrame);
        if (framesToRead > 0)
            return true;

        fail ("holds no audio");
        return false;
    }

    if (heldBytes >= reader->lengthInSamples * bytesPerFrame)
        return true;

    if (heldBytes < bytesPerFrame)
    {
        fail ("holds no audio");
        return false;
    }

    fail (truncationMessage ((double) reader->lengthInSamples / reader->sampleRate, "the file holds at most", (double) (heldBytes / bytesPerFrame) / reader->sampleRate));
    return false;
}

// JUCE's FLAC reader, too, pads a stream that ends early with silence, as far as the length
// its header states (which may be anything up to 2^36 - 1 frames). The frames the file really
// holds come from its last frame header; a layout this cannot read is left to FFmpeg.
OpenResult JuceDecoder::checkFlacExtent (const OpenedFile& file)
{
    DescriptorInputStream stream (file.getDescriptor(), file.getSize());
    const auto present = findFlacFramesPresent (stream);

    if (present < 0)
        return fail ("cannot be decoded (an unusual FLAC layout)", OpenResult::notRecognised);

    const double rate = reader->sampleRate;

    if (present + allowedShortfall (rate) < reader->lengthInSamples)
        return fail (truncationMessage ((double) reader->lengthInSamples / rate, "the audio ends at", (double) present / rate));

    framesToRead = juce::jmin (reader->lengthInSamples, present);
    return OpenResult::opened;
}

int JuceDecoder::readNext (juce::AudioBuffer<float>& buffer, int maxFrames)
{
    if (reader == nullptr)
        return -1;

    const auto remaining = framesToRead - position;
    const int frames = (int) juce::jmin ((juce::int64) maxFrames, remaining);

    if (frames <= 0)
        return 0;

    const int channels = getNumChannels();

    // The reader fills as many channels as the buffer has, so it gets exactly the file's.
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() < frames)
        buffer.setSize (channels, juce::jmax (frames, buffer.getNumSamples()), false, false, true);

    if (! reader->read (&buffer, 0, frames, position, true, true))
    {
        error = "decoding failed at " + secondsText (position, reader->sampleRate) + " s";
        return -1;
    }

    position += frames;
    return frames;
}

double JuceDecoder::getSampleRate() const noexcept
{
    return reader != nullptr ? reader->sampleRate : 0.0;
}

int JuceDecoder::getNumChannels() const noexcept
{
    return reader != nullptr ? (int) reader->numChannels : 0;
}

std::int64_t JuceDecoder::getExpectedFrames() const noexcept
{
    return reader != nullptr ? framesToRead : 0;
}

OpenResult JuceDecoder::fail (const std::string& reason, OpenResult result)
{
    reader.reset();
    error = reason;
    return result;
}
