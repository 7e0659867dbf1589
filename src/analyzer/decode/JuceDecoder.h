#pragma once

#include "analyzer/decode/DecoderBackend.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class OpenedFile;

// Decodes with JUCE's own readers (WAV, AIFF, FLAC, Ogg Vorbis, MP3), chosen by the
// file's extension.
class JuceDecoder final : public DecoderBackend
{
public:
    JuceDecoder();

    // True when JUCE has a reader for files with this extension (".wav" and the like).
    static bool handlesExtension (const juce::String& extension);

    OpenResult open (const OpenedFile& file, const juce::String& extension);

    int readNext (juce::AudioBuffer<float>& buffer, int maxFrames) override;
    double getSampleRate() const noexcept override;
    int getNumChannels() const noexcept override;
    std::int64_t getExpectedFrames() const noexcept override;

private:
    OpenResult fail (const std::string& reason, OpenResult result = OpenResult::failed);
    bool checkNotTruncated (const OpenedFile& file, bool aiff);
    OpenResult checkFlacExtent (const OpenedFile& file);

    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
    juce::int64 framesToRead = 0; // the stated length, or less where the file holds less
};
