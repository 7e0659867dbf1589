#include "AnalyserRun.h"
#include "AudioFixtures.h"

#include <gtest/gtest.h>

namespace
{
// The paths at the start of each result line, in the order printed.
juce::StringArray resultPaths (const ProgramRun& run)
{
    juce::StringArray paths;
    for (const auto& line : run.outLines())
        paths.add (line.upToFirstOccurrenceOf (": ", false, false));
    return paths;
}

} // namespace

// find -print0 lists, names with a line end in them included, are read whole with -0.
TEST (AnalyzeInputList, NulEndedListsAreReadWithTheNullOption)
{
    FixtureFolder folder;
    const auto odd = folder.file ("two\nlines.wav"), plain = folder.file ("plain.wav");
    ASSERT_TRUE (writeCadenceFile (odd, 1.0));
    ASSERT_TRUE (writeCadenceFile (plain, 1.0));
    std::string list;
    for (const auto& file : { odd, plain })
        list += file.getFullPathName().toStdString() + '\0';

    for (const char* option : { "-0", "--null" })
    {
        SCOPED_TRACE (option);
        RunSettings settings;
        settings.stdinText = list;
        const auto run = runAnalyser ({ "--json", option, "-" }, settings);
        ASSERT_EQ (run.status, 0) << run.err;
        EXPECT_EQ (run.err, "");

        const auto lines = run.outLines();
        ASSERT_EQ (lines.size(), 2);
        EXPECT_EQ (juce::JSON::parse (lines[0])["file"].toString(), odd.getFullPathName());
        EXPECT_EQ (juce::JSON::parse (lines[1])["file"].toString(), plain.getFullPathName());
    }

    const auto withoutList = runAnalyser ({ "-0", plain.getFullPathName() });
    EXPECT_EQ (withoutList.status, 2);
    EXPECT_TRUE (withoutList.err.rfind ("vyr-key-analyze: -0 (--null) is for a list of paths on standard input: give \"-\" among the paths\n", 0) == 0) << withoutList.err;
}

// A list that is not one of paths, or a standard input that cannot be read, is reported
// and none of it is used; the paths named beside it are still analysed. Endless inputs end
// at once instead of filling the memory.
TEST (AnalyzeInputList, ListsThatCannotBeUsedAreReportedWhole)
{
    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good, 1.0));
    const auto path = good.getFullPathName();
    const juce::String prefix = "vyr-key-analyze: standard input: ";
    const juce::String notUsed = "; the list was not used\n";
    const juce::String needsNull = " holds a NUL byte (for paths each ended by a NUL byte, as find -print0 writes them, give -0)";

    const struct
    {
        const char* name;
        std::string shellLine;
        const char* option; // or nullptr
        juce::String error;
    } cases[] = {
        { "find -print0 without -0", "printf '%s\\0%s\\0' \"$0\" \"$0\" | exec \"$@\"", nullptr, prefix + "line 1 of the list" + needsNull + notUsed },
        { "a NUL byte in a later line", "printf '%s\\n%s\\0\\n' \"$0\" \"$0\" | exec \"$@\"", nullptr, prefix + "line 2 of the list" + needsNull + notUsed },
        { "/dev/zero", "exec \"$@\" < /dev/zero", nullptr, prefix + "line 1 of the list" + needsNull + notUsed },
        { "/dev/zero with -0", "exec \"$@\" < /dev/zero", "-0", prefix + "path 1 of the list is empty" + notUsed },
        { "an endless line", "yes abcdefgh | tr -d '\\n' | exec \"$@\"", nullptr, prefix + "line 1 of the list is longer than 131072 bytes" + notUsed },
        { "a folder", "exec \"$@\" < /", nullptr, prefix + "the list of paths cannot be read (Is a directory)\n" },
        { "closed", "exec \"$@\" <&-", nullptr, prefix + "the list of paths cannot be read (Bad file descriptor)\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray arguments;
        if (c.option != nullptr)
            arguments.add (c.option);
        arguments.addArray ({ "-", path });

        // "$0" is the good file's path: the list would name it, were it read.
        juce::StringArray command { "sh", "-c", juce::String (c.shellLine), path, VYR_ANALYZE_PATH };
        command.addArray (arguments);
        RunSettings settings;
        settings.timeoutSeconds = 30.0;
        const auto run = runProgram (command, settings);

        EXPECT_EQ (run.status, 1);
        EXPECT_EQ (juce::String (run.err), c.error);
        EXPECT_EQ (resultPaths (run).joinIntoString ("\n"), path);
    }
}
