#pragma once

#include "analyzer/decode/DecoderBackend.h"
#include "analyzer/platform/OpenedFile.h"

#include <memory>

class FfmpegDecoder;
class JuceDecoder;

// Which decoder reads a file: by default the one measured faster for its format.
enum class DecoderChoice
{
    automatic,
    juce, // JUCE's reader wherever it has one for the extension
    ffmpeg
};

// Opens an audio file by the bytes of its path and decodes it with the chosen decoder.
class AudioFileDecoder
{
public:
    explicit AudioFileDecoder (DecoderChoice choice = DecoderChoice::automatic);
    ~AudioFileDecoder();

    // notRecognised: the file holds no audio stream any decoder here knows.
    OpenResult open (const std::string& path);

    int readNext (juce::AudioBuffer<float>& buffer, int maxFrames);

    const std::string& getError() const noexcept;
    double getSampleRate() const noexcept;
    int getNumChannels() const noexcept;
    std::int64_t getExpectedFrames() const noexcept;

    // "juce" or "ffmpeg": which decoder the open file went to.
    const char* getDecoderName() const noexcept;

private:
    OpenResult openWithChosenDecoder (const std::string& path);
    bool checkOggEnd();
    OpenResult openWithJuce (const juce::String& extension);
    OpenResult openWithFfmpeg (const std::string& path);

    const DecoderChoice choice;
    OpenedFile file;
    std::unique_ptr<JuceDecoder> juceDecoder;
    std::unique_ptr<FfmpegDecoder> ffmpegDecoder;
    DecoderBackend* backend = nullptr;
    bool recognised = false; // by either decoder, even if it then refused the file
    std::string error;
};
