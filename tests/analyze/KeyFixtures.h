#pragma once

// The analyser's keyed fixtures: one file of every container and codec it reads, each
// rendered in a known key. Also written by vyr-analyze-fixture-writer for the comparison
// with the Windows build.

#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"

struct KeyCase
{
    const char* name;
    double sampleRate;
    int channels;
    int key;
    const char* encoder = nullptr; // "lame", "sox", an FFmpeg encoder, or nullptr for JUCE's writer
};

// Containers and codecs the analyser reads, at host rates with different decimations, mono and
// stereo, major and minor.
inline const KeyCase keyCases[] = {
    { "d-major.wav", 44100.0, 2, 2 },
    { "a-minor.flac", 48000.0, 1, 21 },
    { "f-minor.aiff", 96000.0, 2, 17 },
    { "eb-major.ogg", 48000.0, 2, 3 },
    { "e-minor.mp3", 44100.0, 2, 16, "lame" },
    { "g-minor.m4a", 44100.0, 2, 19, "aac" },
    { "bb-major.opus", 48000.0, 2, 10, "libopus" },
    { "cs-minor-alac.m4a", 44100.0, 1, 13, "alac" },
    { "d-minor-libflac.flac", 44100.0, 2, 14, "sox" }, // libFLAC's own framing, short last frame
};

inline constexpr double fixtureSeconds = 20.0;

// JUCE has no encoder for these: the fixture goes through the command-line encoders.
inline bool writeEncoded (const juce::File& file, const std::vector<float>& samples, const KeyCase& keyCase)
{
    const auto wav = file.withFileExtension ("source.wav");
    if (! writeAudioFile (wav, samples, keyCase.sampleRate, keyCase.channels))
        return false;

    const juce::String encoder (keyCase.encoder);
    juce::StringArray command { "ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName(), "-c:a", encoder, file.getFullPathName() };
    if (encoder == "lame")
        command = { "lame", "--quiet", "-b", "192", wav.getFullPathName(), file.getFullPathName() };
    else if (encoder == "sox")
        command = { "sox", wav.getFullPathName(), file.getFullPathName() };
    const auto run = runProgram (command);
    wav.deleteFile();
    return run.status == 0 && file.existsAsFile();
}

inline bool writeFixture (const juce::File& file, const KeyCase& keyCase)
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = keyCase.sampleRate;
    settings.seconds = fixtureSeconds;
    const auto samples = synthmusic::renderCadence (keyCase.key, settings);

    if (keyCase.encoder != nullptr)
        return writeEncoded (file, samples, keyCase);

    return writeAudioFile (file, samples, keyCase.sampleRate, keyCase.channels);
}
