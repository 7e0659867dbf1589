#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

namespace
{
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
const KeyCase keyCases[] = {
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

constexpr double fixtureSeconds = 20.0;

// JUCE has no encoder for these: the fixture goes through the command-line encoders.
bool writeEncoded (const juce::File& file, const std::vector<float>& samples, const KeyCase& keyCase)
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

bool writeFixture (const juce::File& file, const KeyCase& keyCase)
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = keyCase.sampleRate;
    settings.seconds = fixtureSeconds;
    const auto samples = synthmusic::renderCadence (keyCase.key, settings);

    if (keyCase.encoder != nullptr)
        return writeEncoded (file, samples, keyCase);

    return writeAudioFile (file, samples, keyCase.sampleRate, keyCase.channels);
}
} // namespace

TEST (AnalyzeKeys, FixturesOfEveryFormatAnalyseToTheirKey)
{
    FixtureFolder folder;
    juce::StringArray files;

    for (const auto& keyCase : keyCases)
    {
        const auto file = folder.file (keyCase.name);
        ASSERT_TRUE (writeFixture (file, keyCase)) << keyCase.name << " (the encoders come with scripts/setup.sh)";
        files.add (file.getFullPathName());
    }

    for (const char* profile : { "classic", "refined" })
    {
        juce::StringArray arguments { "--json", "--profile", profile };
        arguments.addArray (files);

        const auto run = runAnalyser (arguments);
        ASSERT_EQ (run.status, 0) << run.err;
        const auto lines = run.outLines();
        ASSERT_EQ (lines.size(), (int) std::size (keyCases));

        for (size_t i = 0; i < std::size (keyCases); ++i)
        {
            const auto result = juce::JSON::parse (lines[(int) i]);
            const auto& keyCase = keyCases[i];
            SCOPED_TRACE (juce::String (keyCase.name) + ", " + profile);
            EXPECT_EQ (result["profile"].toString(), profile);
            EXPECT_EQ ((int) result["key"], keyCase.key) << "analysed as " << result["keyName"].toString();
            EXPECT_TRUE ((bool) result["confirmed"]);
            EXPECT_NEAR ((double) result["durationSeconds"], fixtureSeconds, 0.1);
            EXPECT_NEAR ((double) result["bpm"], 120.0, 1.0);
        }
    }
}

TEST (AnalyzeKeys, SummaryLineNamesKeyCamelotSpanishTempoCertaintyAndAlternatives)
{
    FixtureFolder folder;
    const auto file = folder.file ("g-major.wav");
    ASSERT_TRUE (writeFixture (file, { "g-major.wav", 48000.0, 2, 7 }));

    const auto summary = runAnalyser ({ file.getFullPathName() });
    const auto json = runAnalyser ({ "--json", file.getFullPathName() });
    ASSERT_EQ (summary.status, 0) << summary.err;
    ASSERT_EQ (summary.outLines().size(), 1);

    const auto result = juce::JSON::parse (json.outLines()[0]);
    ASSERT_EQ ((int) result["key"], 7);

    const auto expected = file.getFullPathName() + ": G MAJOR (9B, SOL MAYOR), "
                          + juce::String (juce::roundToInt ((double) result["bpm"])) + " BPM, certainty "
                          + juce::String (juce::roundToInt ((double) result["certainty"] * 100.0)) + "%, confirmed; also "
                          + keyName ((int) result["altKeys"][0]) + ", " + keyName ((int) result["altKeys"][1]);
    EXPECT_EQ (summary.outLines()[0], expected);
}

// FFmpeg's libraries load only for the files FFmpeg decodes: with all they link, they cost
// more than the rest of the analyser's start.
TEST (AnalyzeKeys, FfmpegLoadsOnlyForTheFilesItDecodes)
{
    FixtureFolder folder;
    const std::pair<KeyCase, bool> cases[] = { { keyCases[0], false }, { keyCases[3], true } };

    for (const auto& [keyCase, decodedByFfmpeg] : cases)
    {
        SCOPED_TRACE (keyCase.name);
        const auto file = folder.file (keyCase.name);
        ASSERT_TRUE (writeFixture (file, keyCase));

        const auto run = runProgram ({ "env", "LD_DEBUG=libs", VYR_ANALYZE_PATH, "--json", file.getFullPathName() });
        ASSERT_EQ (run.status, 0) << run.err;
        EXPECT_EQ ((int) juce::JSON::parse (run.outLines()[0])["key"], keyCase.key);
        ASSERT_NE (run.err.find ("libc.so"), std::string::npos) << "the loader listed no libraries";
        EXPECT_EQ (run.err.find ("libavcodec.so") != std::string::npos, decodedByFfmpeg);
    }
}
