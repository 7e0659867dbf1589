#pragma once

#include "analyzer/decode/DecoderBackend.h"

#include <memory>

class OpenedFile;

// Decodes any audio stream FFmpeg's libraries read. The decoded data is trusted, not the
// header: decoding stops where the audio ends, and a file whose audio ends well before the
// length its header states is refused as cut short rather than padded.
class FfmpegDecoder final : public DecoderBackend
{
public:
    FfmpegDecoder();
    ~FfmpegDecoder() override;

    // nameHint (the path) helps recognise formats by their extension.
    OpenResult open (const OpenedFile& file, const std::string& nameHint);

    int readNext (juce::AudioBuffer<float>& buffer, int maxFrames) override;
    double getSampleRate() const noexcept override;
    int getNumChannels() const noexcept override;
    std::int64_t getExpectedFrames() const noexcept override;

    // After open() returned notRecognised for a container FFmpeg knows but we do not read
    // (a playlist, say): what it is. Empty otherwise.
    const std::string& getRefusedContainer() const noexcept { return refusedContainer; }

private:
    std::string refusedContainer;
    struct State;
    std::unique_ptr<State> state;
};
