#include "AnalyserRun.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The paths at the start of each result line, in the order printed.
juce::String resultPaths (const ProgramRun& run)
{
    juce::StringArray paths;
    for (const auto& line : run.outLines())
        paths.add (line.upToFirstOccurrenceOf (": ", false, false));
    return paths.joinIntoString ("\n");
}

// A small library: audio in nested folders whose names sort differently by bytes than by
// folder, hidden entries, files without audio, a damaged FLAC and a link back to the top.
struct Library
{
    Library()
    {
        for (const auto* name : { "a.wav", "a/x.wav", "a0.wav", "B.wav", "\xc3\xa9t\xc3\xa9.wav", ".hidden/h.wav", ".h.wav" })
            addAudio (juce::String::fromUTF8 (name));

        top().getChildFile ("cover.jpg").replaceWithText ("not a picture either");
        top().getChildFile ("a/notes.txt").replaceWithText ("C major, probably");
        top().getChildFile ("damaged.flac").replaceWithText ("fLaC");
        EXPECT_EQ (::symlink ("..", top().getChildFile ("a/up").getFullPathName().toRawUTF8()), 0);
    }

    void addAudio (const juce::String& name)
    {
        const auto file = top().getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeCadenceFile (file, 1.0));
    }

    juce::File top() const { return folder.file ("library"); }
    juce::String path (const juce::String& name) const { return top().getChildFile (name).getFullPathName(); }

    juce::String paths (std::initializer_list<const char*> names) const
    {
        juce::StringArray result;
        for (auto* name : names)
            result.add (path (juce::String::fromUTF8 (name)));
        return result.joinIntoString ("\n");
    }

    FixtureFolder folder;
};
} // namespace

TEST (AnalyzeInputs, FoldersAreReadInTheByteOrderOfTheirPaths)
{
    Library library;
    const auto run = runAnalyser ({ library.top().getFullPathName() });

    // "." sorts before "/", "/" before "0", and upper case and ASCII before the rest.
    EXPECT_EQ (resultPaths (run), library.paths ({ "B.wav", "a.wav", "a/x.wav", "a0.wav", "\xc3\xa9t\xc3\xa9.wav" }));

    // Files without audio pass silently; a damaged audio file and the loop are reported.
    const auto errLines = run.errLines();
    ASSERT_EQ (errLines.size(), 2) << run.err;
    EXPECT_EQ (errLines[0], "vyr-key-analyze: " + library.path ("a/up") + ": symbolic link to a folder already read (a loop?), not followed");
    EXPECT_EQ (errLines[1], "vyr-key-analyze: " + library.path ("damaged.flac") + ": cannot be decoded (not a valid FLAC file)");
    EXPECT_EQ (run.status, 1);
}

TEST (AnalyzeInputs, HiddenEntriesOnlyWhenAsked)
{
    Library library;
    library.top().getChildFile ("damaged.flac").deleteFile();

    const auto run = runAnalyser ({ "--hidden", library.top().getFullPathName() });
    EXPECT_EQ (resultPaths (run), library.paths ({ ".h.wav", ".hidden/h.wav", "B.wav", "a.wav", "a/x.wav", "a0.wav", "\xc3\xa9t\xc3\xa9.wav" }));
    EXPECT_EQ (run.status, 0) << run.err;
}

TEST (AnalyzeInputs, NamedFilesFoldersAndAListOnStdinKeepTheirOrder)
{
    Library library;

    RunSettings withList;
    withList.stdinText = (library.path (".hidden") + "\n\n" + library.path ("B.wav") + "\r\n").toStdString();

    const auto run = runAnalyser ({ library.path ("a0.wav"), "-", library.path ("cover.jpg"), library.path (".h.wav") }, withList);

    // Hidden files and folders named directly are read; a file without audio named directly
    // is reported.
    EXPECT_EQ (resultPaths (run), library.paths ({ "a0.wav", ".hidden/h.wav", "B.wav", ".h.wav" }));
    EXPECT_TRUE (juce::String (run.err).contains ("vyr-key-analyze: " + library.path ("cover.jpg") + ": no audio stream")) << run.err;
    EXPECT_EQ (run.status, 1);
}
