#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <cmath>

namespace
{
constexpr double rate = 16000.0;

bool writeToneFile (const juce::File& file, double seconds)
{
    std::vector<float> samples ((size_t) (seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) i / rate);
    return writeAudioFile (file, samples, rate, 1);
}

int openDescriptorsOf (pid_t pid)
{
    int count = 0;

    if (auto* folder = opendir (("/proc/" + std::to_string (pid) + "/fd").c_str()))
    {
        while (auto* entry = readdir (folder))
            count += entry->d_name[0] != '.' ? 1 : 0;
        closedir (folder);
    }

    return count;
}

// The trace lines of each file, in the order printed; false when a line is not a JSON object.
bool splitTrace (const std::string& out, std::map<juce::String, juce::StringArray>& byFile, juce::StringArray& order)
{
    for (const auto& line : ProgramRun::linesOf (out))
    {
        juce::var parsed;
        if (juce::JSON::parse (line, parsed).failed() || ! parsed.isObject())
            return false;

        const auto file = parsed["file"].toString();
        if (! order.contains (file))
            order.add (file);
        byFile[file].add (line);
    }

    return true;
}
} // namespace

// One long file first and many short ones behind it: the short ones' traces all wait for
// it, and used to hold a temporary file each, until a library ran out of descriptors.
TEST (AnalyzeTraceSpool, TracesWaitingToBePrintedHoldFewDescriptors)
{
    FixtureFolder folder;
    const auto first = folder.file ("first.wav");
    ASSERT_TRUE (writeToneFile (first, 600.0));
    const auto shortOne = folder.file ("short.wav");
    ASSERT_TRUE (writeCadenceFile (shortOne, 0.5));

    constexpr int waiting = 200;
    constexpr int limit = 48;
    juce::StringArray command { "prlimit", "--nofile=" + juce::String (limit), "--", VYR_ANALYZE_PATH, "--trace", "--jobs", "2", first.getFullPathName() };

    for (int i = 0; i < waiting; ++i)
    {
        const auto copy = folder.file ("short-" + juce::String (i).paddedLeft ('0', 3) + ".wav");
        ASSERT_TRUE (shortOne.copyFileTo (copy));
        command.add (copy.getFullPathName());
    }

    const auto out = folder.file ("out.txt"), err = folder.file ("err.txt");
    const pid_t pid = spawnProgram (command, out, err);
    ASSERT_GT (pid, 0);
    int peak = 0, waitStatus = 0;

    while (waitpid (pid, &waitStatus, WNOHANG) == 0)
    {
        peak = std::max (peak, openDescriptorsOf (pid));
        juce::Thread::sleep (2);
    }

    ASSERT_TRUE (WIFEXITED (waitStatus));
    EXPECT_EQ (WEXITSTATUS (waitStatus), 0) << err.loadFileAsString();
    EXPECT_EQ (err.loadFileAsString(), "");

    std::map<juce::String, juce::StringArray> byFile;
    juce::StringArray order;
    ASSERT_TRUE (splitTrace (out.loadFileAsString().toStdString(), byFile, order));
    EXPECT_EQ (order.size(), waiting + 1);

    // A few per worker, however many traces wait: not one per file.
    EXPECT_LT (peak, limit / 2) << "descriptors open at most";
}

// The temporary folder fills up while a trace waits in it: that file fails with a line
// saying so and none of its lines is printed; the others are printed whole, and stdout
// carries only complete JSON lines.
TEST (AnalyzeTraceSpool, ATraceThatFindsTheTemporaryFolderFullFailsItsFile)
{
    FixtureFolder folder;
    const auto first = folder.file ("first.wav"), middle = folder.file ("middle.wav"), last = folder.file ("last.wav");
    ASSERT_TRUE (writeToneFile (first, 600.0)); // printed as it goes: it waits for nothing
    ASSERT_TRUE (writeToneFile (middle, 30.0)); // some 300 lines waiting: more than the disk holds
    ASSERT_TRUE (writeCadenceFile (last, 0.5)); // a few lines: they fit once the middle one is dropped

    std::map<juce::String, juce::StringArray> alone;
    juce::StringArray ignored;

    for (const auto* name : { "first.wav", "last.wav" })
    {
        const auto run = runAnalyser ({ "--trace", folder.file (name).getFullPathName() });
        ASSERT_EQ (run.status, 0) << run.err;
        ASSERT_TRUE (splitTrace (run.out, alone, ignored));
    }

    // The small disk is the run's temporary folder, a folder of its own so that it hides
    // nothing the run needs (the analyser may itself lie under /tmp); the fixtures are
    // reached from the folder the run starts in.
    const auto smallTemporary = folder.file ("small-tmp");
    ASSERT_TRUE (smallTemporary.createDirectory());
    const auto run = runOnSmallDisk (smallTemporary, 64, "export TMPDIR=\"$0\"\nexec \"$@\"\n", { VYR_ANALYZE_PATH, "--trace", "--jobs", "2", "first.wav", "middle.wav", "last.wav" }, folder.path());

    ASSERT_NE (run.status, 97) << "no small disk could be made: " << run.err;
    EXPECT_EQ (run.status, 1);
    EXPECT_EQ (run.err, "vyr-key-analyze: middle.wav: its trace could not be kept until its turn to be printed (No space left on device)\n");

    std::map<juce::String, juce::StringArray> byFile;
    juce::StringArray order;
    ASSERT_TRUE (splitTrace (run.out, byFile, order)) << "a line of the output is not JSON";
    EXPECT_EQ (order.joinIntoString (","), "first.wav,last.wav");

    const auto withoutFolder = [&] (const juce::StringArray& lines)
    {
        juce::StringArray result;
        for (const auto& line : lines)
            result.add (line.replace (folder.path().getFullPathName() + "/", ""));
        return result;
    };

    EXPECT_TRUE (byFile["first.wav"] == withoutFolder (alone[first.getFullPathName()]));
    EXPECT_TRUE (byFile["last.wav"] == withoutFolder (alone[last.getFullPathName()]));
}
