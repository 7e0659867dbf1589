/*
 * Writes sample buffers to WAV files and reads them back whole into memory, reporting failure
 * through the return value.
 */
#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    // An output stream on an existing file starts at its end, so the old content has to go first.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) samples.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
        return false;

    // Released only once a writer exists; on the failure path above, the unique_ptr still frees
    // the stream.
    stream.release(); // now owned by the writer
    return writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()) && writer->flush();
}

std::optional<WavAudio> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // Buffer sizes are ints, so a longer file is refused before the casts below could cut its
    // length.
    if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
        return std::nullopt;

    WavAudio audio;
    audio.sampleRate = reader->sampleRate;
    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true))
        return std::nullopt;

    return audio;
}
