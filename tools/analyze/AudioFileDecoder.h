#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Reads an audio file with the formats JUCE decodes here (WAV, AIFF, FLAC, Ogg Vorbis,
// MP3) at its own rate and channel count, in consecutive chunks.
class AudioFileDecoder
{
public:
    AudioFileDecoder();

    // False, with a reason in getError(), when the file cannot be opened or is not audio.
    bool open (const juce::File& file);

    // Reads up to maxFrames frames of every channel into buffer (resized when too small).
    // Returns the frames read, 0 at the end of the file and -1 on a decoding failure.
    int readNext (juce::AudioBuffer<float>& buffer, int maxFrames);

    const juce::String& getError() const noexcept { return error; }
    double getSampleRate() const noexcept;
    int getNumChannels() const noexcept;
    juce::int64 getLengthInFrames() const noexcept;

private:
    bool fail (const juce::String& reason);
    bool checkStreamProperties();
    bool checkNotTruncated (juce::int64 fileBytes);

    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 position = 0;
    juce::String error;
};
