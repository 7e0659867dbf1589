#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct BrokenFile
{
    const char* name;
    const char* contents; // nullptr: the file is not created, or, with cutShort, a real one cut
    const char* reason; // expected in the error line
    bool cutShort = false;
};

const BrokenFile brokenFiles[] = {
    { "missing.wav", nullptr, "no such file" },
    { "cut.wav", nullptr, "truncated (the header promises 2.0 s, the file holds at most 1.0 s)", true },
    { "cut.aiff", nullptr, "truncated (the header promises 2.0 s, the file holds at most 1.0 s)", true },
    { "noise.wav", "not a riff header at all, just text pretending to be audio", "not a valid WAV file" },
    { "truncated.flac", "fLaC", "not a valid FLAC file" },
    { "garbage.ogg", "OggS but nothing that follows makes sense", "not a valid Ogg-Vorbis file" },
    { "notes.txt", "C major, probably", "unsupported file type" },
};

juce::File writeGoodFile (const FixtureFolder& folder, const juce::String& name = "good.wav")
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = 22050.0;
    settings.seconds = 2.0;
    const auto file = folder.file (name);
    EXPECT_TRUE (writeAudioFile (file, synthmusic::renderCadence (0, settings), settings.sampleRate, 1));
    return file;
}

// A valid file of which only the first half of the bytes arrived.
void writeCutShortFile (const FixtureFolder& folder, const juce::String& name)
{
    const auto file = writeGoodFile (folder, name);
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    file.replaceWithData (whole.getData(), whole.getSize() / 2);
}
} // namespace

TEST (AnalyzeErrors, EachBadFileGetsOneLineAndTheOthersGoOn)
{
    FixtureFolder folder;
    juce::StringArray arguments { "--jobs", "3" };

    for (const auto& broken : brokenFiles)
    {
        const auto file = folder.file (broken.name);
        if (broken.cutShort)
            writeCutShortFile (folder, broken.name);
        else if (broken.contents != nullptr)
            file.replaceWithData (broken.contents, std::strlen (broken.contents));
        arguments.add (file.getFullPathName());
    }

    const auto good = writeGoodFile (folder);
    arguments.insert (4, good.getFullPathName());

    const auto run = runAnalyser (arguments);
    EXPECT_EQ (run.status, 1);

    const auto outLines = run.outLines();
    ASSERT_EQ (outLines.size(), 1) << run.out;
    EXPECT_TRUE (outLines[0].startsWith (good.getFullPathName() + ": ")) << outLines[0];

    const auto errLines = run.errLines();
    ASSERT_EQ (errLines.size(), (int) std::size (brokenFiles)) << run.err;

    for (size_t i = 0; i < std::size (brokenFiles); ++i)
    {
        const auto& line = errLines[(int) i];
        const auto path = folder.file (brokenFiles[i].name).getFullPathName();
        EXPECT_TRUE (line.startsWith ("vyr-key-analyze: " + path + ": ")) << line;
        EXPECT_TRUE (line.contains (brokenFiles[i].reason)) << line;
    }
}

TEST (AnalyzeErrors, OnlyBadFilesStillExitWithOne)
{
    const auto run = runAnalyser ({ "--json", "/nonexistent/vyr/missing.flac" });
    EXPECT_EQ (run.status, 1);
    EXPECT_EQ (run.out, "");
    EXPECT_EQ (run.err, "vyr-key-analyze: /nonexistent/vyr/missing.flac: no such file\n");
}

TEST (AnalyzeErrors, UsageErrorsExitWithTwoAndPrintTheUsage)
{
    FixtureFolder folder;
    const auto good = writeGoodFile (folder).getFullPathName();

    const std::vector<juce::StringArray> misuses {
        {},
        { "--json" },
        { "--bogus", good },
        { "--jobs", "0", good },
        { "--jobs", "two", good },
        { "--jobs=-1", good },
        { good, "--jobs" },
        { "--source", "loud", good },
        { "--source" },
        { "--profile", "fast", good },
        { "--profile=Refined", good },
        { "--json", "--trace", good },
        { "--json=yes", good },
    };

    for (const auto& arguments : misuses)
    {
        const auto run = runAnalyser (arguments);
        const auto shown = arguments.joinIntoString (" ");
        EXPECT_EQ (run.status, 2) << shown;
        EXPECT_EQ (run.out, "") << shown;
        EXPECT_TRUE (juce::String (run.err).startsWith ("vyr-key-analyze: ")) << shown << ": " << run.err;
        EXPECT_TRUE (juce::String (run.err).contains ("usage: vyr-key-analyze [--source auto|beat|voz] [--profile classic|refined] [--json | --trace] [--jobs N] FILE...")) << shown;
    }

    // The same options spelled correctly are accepted.
    for (const auto& arguments : { juce::StringArray { "--jobs", "2", "--source", "beat", good },
                                   juce::StringArray { "--jobs=1", "--source=voz", "--json", good },
                                   juce::StringArray { "--trace", "--", good },
                                   juce::StringArray { "--profile", "classic", good },
                                   juce::StringArray { "--profile=refined", good } })
        EXPECT_EQ (runAnalyser (arguments).status, 0) << arguments.joinIntoString (" ");
}
