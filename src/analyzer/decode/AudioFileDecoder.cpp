#include "analyzer/decode/AudioFileDecoder.h"

#include "analyzer/decode/FfmpegDecoder.h"
#include "analyzer/decode/JuceDecoder.h"
#include "analyzer/decode/OggEnd.h"
#include "analyzer/platform/DescriptorInputStream.h"
#include "analyzer/platform/PathNames.h"

namespace
{
// Formats that JUCE's reader decodes faster than FFmpeg on this platform (measured with
// tools/analyze/measure-offline-cpu.sh); every other format goes to FFmpeg.
bool juceIsFasterFor (const juce::String& extension)
{
    static const juce::StringArray faster { "wav", "aif", "aiff", "flac" };
    return faster.contains (extension);
}

// A file with one of these names that no decoder recognises is a damaged audio file, worth
// reporting even inside a folder, rather than a file of some other kind.
bool isAudioExtension (const juce::String& extension)
{
    static const juce::StringArray audio { "aac", "ac3", "aif", "aifc", "aiff", "alac", "ape", "au", "caf", "dts", "flac", "m4a", "m4b", "mka", "mp2", "mp3", "mp4", "mpc", "oga", "ogg", "opus", "snd", "spx", "w64", "wav", "wave", "webm", "wma", "wv" };
    return audio.contains (extension);
}
} // namespace

AudioFileDecoder::AudioFileDecoder (DecoderChoice decoderChoice)
    : choice (decoderChoice)
{
}

AudioFileDecoder::~AudioFileDecoder() = default;

OpenResult AudioFileDecoder::open (const std::string& path)
{
    if (! file.open (path))
    {
        error = file.getError();
        return OpenResult::failed;
    }

    recognised = false;
    const auto result = openWithChosenDecoder (path);

    // A file a decoder recognised, even one it refused, may be refused for being cut.
    if (recognised && ! checkOggEnd())
        return OpenResult::failed;

    return result;
}

// Both decoders read an Ogg stream as far as it goes and stop without complaint where the
// file was cut; a cut file is refused, as a cut FLAC or WAV is.
bool AudioFileDecoder::checkOggEnd()
{
    DescriptorInputStream stream (file.getDescriptor(), file.getSize());

    if (findOggEnd (stream) != OggEnd::missing)
        return true;

    const bool opened = backend != nullptr && getSampleRate() > 0.0;
    error = opened ? "truncated (the Ogg stream stops at " + juce::String ((double) getExpectedFrames() / getSampleRate(), 1).toStdString() + " s without its last page)"
                   : "truncated (the Ogg stream ends without its last page)";
    backend = nullptr;
    return false;
}

OpenResult AudioFileDecoder::openWithChosenDecoder (const std::string& path)
{
    const auto extension = juce::String::fromUTF8 (lowerExtensionOf (path).c_str());
    const bool useJuce = choice == DecoderChoice::juce ? JuceDecoder::handlesExtension ("." + extension)
                                                       : choice == DecoderChoice::automatic && juceIsFasterFor (extension);

    if (useJuce)
    {
        const auto result = openWithJuce ("." + extension);

        // A file JUCE does not recognise (another codec inside a WAV, say) gets FFmpeg's
        // try; one it recognised and refused stays refused.
        if (result != OpenResult::notRecognised || choice == DecoderChoice::juce)
            return result;
    }

    const auto result = openWithFfmpeg (path);

    if (result == OpenResult::notRecognised && isAudioExtension (extension))
    {
        const auto& container = ffmpegDecoder->getRefusedContainer();
        error = "cannot be decoded (not a valid " + extension.toUpperCase().toStdString() + " file" + (container.empty() ? "" : " but " + container) + ")";
        return OpenResult::failed;
    }

    return result;
}

OpenResult AudioFileDecoder::openWithJuce (const juce::String& extension)
{
    juceDecoder = std::make_unique<JuceDecoder>();
    const auto result = juceDecoder->open (file, extension);
    error = juceDecoder->getError();
    recognised = recognised || result != OpenResult::notRecognised;

    if (result == OpenResult::opened)
        backend = juceDecoder.get();

    return result;
}

OpenResult AudioFileDecoder::openWithFfmpeg (const std::string& path)
{
    ffmpegDecoder = std::make_unique<FfmpegDecoder>();
    const auto result = ffmpegDecoder->open (file, path);
    error = ffmpegDecoder->getError();
    recognised = recognised || result != OpenResult::notRecognised;

    if (result == OpenResult::opened)
        backend = ffmpegDecoder.get();

    return result;
}

int AudioFileDecoder::readNext (juce::AudioBuffer<float>& buffer, int maxFrames)
{
    if (backend == nullptr)
        return -1;

    const int frames = backend->readNext (buffer, maxFrames);
    if (frames < 0)
        error = backend->getError();
    return frames;
}

const std::string& AudioFileDecoder::getError() const noexcept
{
    return error;
}

double AudioFileDecoder::getSampleRate() const noexcept
{
    return backend != nullptr ? backend->getSampleRate() : 0.0;
}

int AudioFileDecoder::getNumChannels() const noexcept
{
    return backend != nullptr ? backend->getNumChannels() : 0;
}

std::int64_t AudioFileDecoder::getExpectedFrames() const noexcept
{
    return backend != nullptr ? backend->getExpectedFrames() : 0;
}

const char* AudioFileDecoder::getDecoderName() const noexcept
{
    if (backend == nullptr)
        return "";
    return backend == juceDecoder.get() ? "juce" : "ffmpeg";
}
