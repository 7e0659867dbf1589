#pragma once

#include "AnalyserRun.h"
#include "SynthMusic.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

// A folder of fixture files for one test, removed afterwards.
class FixtureFolder
{
public:
    FixtureFolder()
        : folder (juce::File::createTempFile ("vyr-analyze-fixtures"))
    {
        folder.createDirectory();
    }
    ~FixtureFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& path() const noexcept { return folder; }

private:
    juce::File folder;
};

// Writes mono samples as an audio file of the format its extension names; with two
// channels the right one is the left at 80 %, so the downmix is not a plain copy.
inline bool writeAudioFile (const juce::File& file, const std::vector<float>& mono, double sampleRate, int channels, int bits = 16)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());

    if (format == nullptr)
        return false;

    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    juce::AudioBuffer<float> buffer (channels, (int) mono.size());
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < (int) mono.size(); ++i)
            buffer.setSample (c, i, mono[(size_t) i] * (c == 0 ? 1.0f : 0.8f));

    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// A short cadence in C major, mono at 22050 Hz: a file the analyser reads without trouble.
inline std::vector<float> shortCadence (double seconds = 2.0)
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = 22050.0;
    settings.seconds = seconds;
    return synthmusic::renderCadence (0, settings);
}

// Writes the short cadence as the format the name's extension gives; MP3 through lame.
inline bool writeCadenceFile (const juce::File& file, double seconds = 2.0)
{
    if (file.hasFileExtension ("mp3"))
    {
        const auto wav = file.withFileExtension ("source.wav");
        const bool written = writeAudioFile (wav, shortCadence (seconds), 22050.0, 1)
                             && runProgram ({ "lame", "--quiet", "-b", "128", wav.getFullPathName(), file.getFullPathName() }).status == 0;
        wav.deleteFile();
        return written;
    }

    return writeAudioFile (file, shortCadence (seconds), 22050.0, 1);
}
