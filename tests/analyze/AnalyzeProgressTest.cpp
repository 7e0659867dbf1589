/*
 * Checks the analyser's progress bar and its closing summary, first as text from formatProgress
 * and then as real runs of the program show them. For the terminal runs, runOnTerminal starts the
 * program on a pseudo-terminal, drains what it shows and hands that text back, and
 * progressReadings can then pick the bars out of it. The last test looks at the summary through
 * runAnalyser, where standard error is captured off a terminal.
 */
#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "analyzer/output/ProgressLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace
{
struct ProgressCase
{
    int done, total;
    double work, elapsedSeconds;
    const char* expected;
};

// Runs the analyser with its standard error on a terminal of its own and returns all the
// terminal showed; standard output goes to a file.
std::string runOnTerminal (const std::vector<std::string>& arguments, const juce::File& stdoutFile, int expectedStatus = 1)
{
    // Filled completely before argv takes pointers into it: a later insertion could move the
    // strings and leave those pointers dangling.
    std::vector<std::string> storage { VYR_ANALYZE_PATH };
    storage.insert (storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    // execv finds the end of the argument list by this null pointer.
    argv.push_back (nullptr);

    int terminal = -1;
    const pid_t pid = forkpty (&terminal, nullptr, nullptr, nullptr);

    if (pid == 0)
    {
        // Only descriptor 1 is redirected, after forkpty has put all three standard streams on the
        // terminal, so standard error still goes there.
        const int out = ::open (stdoutFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (out, 1);
        ::execv (argv[0], argv.data());
        // Reached only if execv fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it inherited from the test process.
        _exit (127);
    }

    // Read to the end before waiting for the child: a program blocked on a full terminal buffer
    // would never exit. On Linux the read fails, rather than returning 0, once the child's side is
    // closed, so both end the loop.
    std::string shown;
    char buffer[4096];
    for (ssize_t got = 0; pid > 0 && (got = ::read (terminal, buffer, sizeof (buffer))) > 0;)
        shown.append (buffer, (size_t) got);

    if (terminal >= 0)
        ::close (terminal);
    EXPECT_EQ (waitForExit (pid), expectedStatus);
    return shown;
}

struct ProgressReading
{
    std::string bar;
    int done = 0, total = 0;
};

// Every "[####....] D/T files" the terminal showed, in order.
std::vector<ProgressReading> progressReadings (const std::string& shown)
{
    std::vector<ProgressReading> readings;

    // The search resumes one character after each '[', so a bracket in a message or path does not
    // hide a bar behind it.
    for (auto open = shown.find ('['); open != std::string::npos; open = shown.find ('[', open + 1))
    {
        const auto close = shown.find (']', open);

        if (close == std::string::npos)
            break;

        const auto bar = shown.substr (open, close + 1 - open);
        // sscanf does not count %n in its result: for "] 3/4 fil" it still returns 2, and only
        // used staying 0 shows that " files" did not match.
        int done = 0, total = 0, used = 0;

        if (bar.find_first_not_of ("[#.]") == std::string::npos
            && std::sscanf (shown.c_str() + close + 1, " %d/%d files%n", &done, &total, &used) == 2 && used > 0)
            readings.push_back ({ bar, done, total });
    }

    return readings;
}
} // namespace

TEST (AnalyzeProgress, LineShowsFilesRateAndTimeLeft)
{
    // The bar and the time left follow the work done, not the file count: 1 of 3 files at work 0.5
    // fills 10 of 20 cells. At work 0.3 after 60 s, 60 * 0.7 / 0.3 = 140 s remain, shown as 2:20.
    // Cells are rounded down, so 0.99 gives 19.
    const ProgressCase cases[] = {
        { 0, 40, 0.0, 0.5, "[....................] 0/40 files" },
        { 12, 40, 0.3, 0.5, "[######..............] 12/40 files" }, // too early for a rate
        { 12, 40, 0.3, 60.0, "[######..............] 12/40 files, 12.0 files/min, 2:20 left" },
        { 1, 3, 0.5, 4000.0, "[##########..........] 1/3 files, 0.0 files/min, 1:06:40 left" },
        { 39, 40, 0.99, 0.5, "[###################.] 39/40 files" }, // full only when all is done
        { 40, 40, 1.0, 3725.0, "[####################] 40/40 files, 0.6 files/min, 0:00 left" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatProgress (c.done, c.total, c.work, c.elapsedSeconds), c.expected);
}

TEST (AnalyzeProgress, OnATerminalABarAndASummaryAtTheEnd)
{
    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good));
    const auto path = good.getFullPathName().toStdString();
    const auto results = folder.file ("results.txt");

    // The missing file makes the run end with status 1, the default expected here, without
    // stopping the file after it.
    const auto shown = runOnTerminal ({ "--jobs", "1", path, path + ".missing", path }, results);

    EXPECT_NE (shown.find ("\rvyr-key-analyze: [##"), std::string::npos) << shown;
    EXPECT_NE (shown.find (" files"), std::string::npos) << shown;
    EXPECT_NE (shown.find ("vyr-key-analyze: " + path + ".missing: no such file"), std::string::npos) << shown;

    // The bar is wiped before the summary, which ends the output; results stay off the terminal.
    const std::string summary = "vyr-key-analyze: 2 analysed, 0 stored, 0 skipped, 0 tagged, 0 untaggable, 1 failed\r\n";
    // Must hold before the subtraction below, which would wrap around on shorter output. The
    // summary ends in \r\n because the terminal turns \n into that.
    ASSERT_GE (shown.size(), summary.size());
    EXPECT_EQ (shown.substr (shown.size() - summary.size()), summary) << shown;
    // The same path given twice is analysed twice, one line each; the missing file adds none.
    EXPECT_EQ (ProgramRun::linesOf (bytesOf (results)).size(), 2);
}

// Files without audio in a folder (covers, notes) are passed over, and leave the count: the
// line counts only the files to analyse, and is never full before the end.
TEST (AnalyzeProgress, CountsOnlyTheFilesToAnalyse)
{
    FixtureFolder folder;
    for (const auto* name : { "1-cover.jpg", "2-notes.txt", "3-list.txt" })
        ASSERT_TRUE (folder.file (name).replaceWithText ("not audio\n"));
    for (const auto* name : { "4-song.wav", "5-song.wav" })
        ASSERT_TRUE (writeCadenceFile (folder.file (name), 20.0));

    // A separate folder keeps the results file out of the one being analysed.
    FixtureFolder elsewhere;
    const auto shown = runOnTerminal ({ "--jobs", "1", folder.path().getFullPathName().toStdString() }, elsewhere.file ("results.txt"), 0);

    std::vector<std::string> bars;
    std::vector<int> done;
    std::set<int> totals;
    for (const auto& reading : progressReadings (shown))
    {
        bars.push_back (reading.bar);
        done.push_back (reading.done);
        totals.insert (reading.total);
    }

    // Stops the test here when no bar was shown, since the maximum and the first total below would
    // be read from empty containers.
    ASSERT_FALSE (done.empty()) << shown;
    EXPECT_LE (*std::max_element (done.begin(), done.end()), 1) << shown;
    // The set is sorted, so its first element is the smallest total shown; larger ones may appear
    // while other files are still counted.
    EXPECT_EQ (*totals.begin(), 2) << shown; // once the other files are passed over
    for (const auto& bar : bars)
        EXPECT_NE (bar, "[####################]") << shown;
    EXPECT_NE (shown.find ("vyr-key-analyze: 2 analysed, 0 stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed"), std::string::npos) << shown;
}

TEST (AnalyzeProgress, SummaryOffATerminalOnlyWhenAsked)
{
    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good));

    const auto quiet = runAnalyser ({ good.getFullPathName() });
    EXPECT_EQ (quiet.err, "");

    // Without a terminal in between, the line ends in a plain \n.
    const auto asked = runAnalyser ({ "--summary", good.getFullPathName() });
    EXPECT_EQ (asked.err, "vyr-key-analyze: 1 analysed, 0 stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed\n");
}
