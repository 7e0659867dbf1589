/*
 * Checks which key the analyser finds and how it presents it, using fixtures whose key is known
 * because they were synthesised in it. One test runs the whole fixture table through both
 * profiles, one compares the line for a person with the JSON of the same file, and one watches the
 * dynamic loader to see which files bring in FFmpeg. The number under "key" in the JSON is what
 * ties a result to its fixture.
 */
#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "KeyFixtures.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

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

    // Both profiles have to find the same key for every fixture; the files are written once and
    // shared by the two runs.
    for (const char* profile : { "classic", "refined" })
    {
        juce::StringArray arguments { "--json", "--profile", profile };
        arguments.addArray (files);

        const auto run = runAnalyser (arguments);
        ASSERT_EQ (run.status, 0) << run.err;
        const auto lines = run.outLines();
        ASSERT_EQ (lines.size(), (int) std::size (keyCases));

        // Line i belongs to fixture i, since the results come in the order of the arguments.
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

    // The key and its names are spelled out, but tempo, certainty and alternatives are taken from
    // the JSON run because they are measured values. A certainty of 0.874, for example, must show
    // as 87%. Only the first two alternative keys appear in the line.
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
    // These pick rows of the shared fixture table by position, so reordering that table changes
    // which formats are tested here.
    const std::pair<KeyCase, bool> cases[] = { { keyCases[0], false }, { keyCases[3], true } };

    for (const auto& [keyCase, decodedByFfmpeg] : cases)
    {
        SCOPED_TRACE (keyCase.name);
        const auto file = folder.file (keyCase.name);
        ASSERT_TRUE (writeFixture (file, keyCase));

        // With LD_DEBUG=libs the glibc loader writes its library searches to stderr, next to the
        // analyser's own messages. That is why stderr is searched here and not compared as a
        // whole.
        const auto run = runProgram ({ "env", "LD_DEBUG=libs", VYR_ANALYZE_PATH, "--json", file.getFullPathName() });
        ASSERT_EQ (run.status, 0) << run.err;
        EXPECT_EQ ((int) juce::JSON::parse (run.outLines()[0])["key"], keyCase.key);
        // Without this check, a loader that printed nothing would let the case that expects no
        // FFmpeg pass for the wrong reason.
        ASSERT_NE (run.err.find ("libc.so"), std::string::npos) << "the loader listed no libraries";
        EXPECT_EQ (run.err.find ("libavcodec.so") != std::string::npos, decodedByFfmpeg);
    }
}
