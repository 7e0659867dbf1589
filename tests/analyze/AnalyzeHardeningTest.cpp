#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "JsonLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Two lower-case digits per byte. The cast to unsigned char matters where char is signed: 0xfe
// would otherwise widen to fffffffe, and the three-byte buffer would keep "ff" instead of "fe".
std::string hexOf (const std::string& bytes)
{
    std::string hex;
    for (const char c : bytes)
    {
        char pair[3];
        std::snprintf (pair, sizeof (pair), "%02x", (unsigned int) (unsigned char) c);
        hex += pair;
    }
    return hex;
}
} // namespace

TEST (AnalyzeHardening, ResultsThatCannotBeWrittenFailTheRun)
{
    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good));

    RunSettings toFullDisk;
    toFullDisk.stdoutPath = "/dev/full";

    for (const char* style : { "", "--json", "--csv", "--trace" })
    {
        // The same file twice gives two results to write, while the expected error text below
        // holds a single line: the failure is reported once per run, not once per result.
        juce::StringArray arguments { good.getFullPathName(), good.getFullPathName() };
        if (*style != 0)
            arguments.insert (0, style);

        const auto run = runAnalyser (arguments, toFullDisk);
        EXPECT_EQ (run.status, 1) << style;
        EXPECT_EQ (run.err, "vyr-key-analyze: cannot write the results: No space left on device\n") << style;
    }
}

// The system refuses threads beyond a per-user limit; root is exempt, so as root the run
// switches to an otherwise unused user first.
TEST (AnalyzeHardening, WorkerThreadsTheSystemRefusesLeaveTheWorkToTheOthers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the analyser as a user with a thread limit";

    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good, 1.0));

    constexpr int files = 12;
    // In the sanitizer build, the leak check at exit needs a thread of its own, which this
    // limit may refuse; the run's other checks stay on.
    const auto* sanitizerOptions = std::getenv ("ASAN_OPTIONS");
    const auto options = juce::String ("ASAN_OPTIONS=") + (sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0";
    juce::StringArray command { "prlimit", "--nproc=4:4", "setpriv", "--reuid=54321", "--regid=54321", "--clear-groups", "--", "env", options, VYR_ANALYZE_PATH, "--jobs", juce::String (files) };
    for (int i = 0; i < files; ++i)
        command.add (good.getFullPathName());

    const auto run = runProgram (command);
    ASSERT_EQ (run.status, 0) << run.err;
    EXPECT_EQ (run.outLines().size(), files);

    // The main thread and three workers fit the limit of four.
    EXPECT_EQ (run.err, "vyr-key-analyze: only 3 of 12 worker threads could be started (Resource temporarily unavailable); the files are analysed on 3\n");
}

TEST (AnalyzeHardening, NamesThatAreNotUtf8StayRecoverable)
{
    FixtureFolder folder;
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (writeCadenceFile (good));

    const std::string badName = folder.file ("bad").getFullPathName().toStdString() + "\xff\xfe.wav";
    ASSERT_EQ (std::rename (good.getFullPathName().toRawUTF8(), badName.c_str()), 0);
    // The last six bytes of the bad name are the two invalid bytes and ".wav". Each invalid byte
    // is expected to show as one U+FFFD, which is three bytes long in UTF-8.
    const auto shownName = juce::String::fromUTF8 ((badName.substr (0, badName.size() - 6) + "\xef\xbf\xbd\xef\xbf\xbd.wav").c_str());

    const auto json = runAnalyserWithBytes ({ "--json", badName });
    ASSERT_EQ (json.status, 0) << json.err;
    const auto object = parseJson (json.outLines()[0]);
    EXPECT_EQ (object["file"].toString(), shownName);
    EXPECT_EQ (object["fileBytes"].toString().toStdString(), hexOf (badName));

    const auto csv = runAnalyserWithBytes ({ "--csv", badName });
    ASSERT_EQ (csv.status, 0) << csv.err;
    const auto rows = csv.outLines();
    ASSERT_EQ (rows.size(), 2);
    EXPECT_TRUE (rows[1].startsWith (shownName + "," + juce::String (hexOf (badName)) + ",")) << rows[1];

    // The line for a person, and the error line, carry the name exactly as given.
    const auto plain = runAnalyserWithBytes ({ badName, badName + ".missing" });
    EXPECT_EQ (plain.status, 1);
    // Searching backwards from position 0 can match only at the start, so this checks a prefix
    // without looking through the rest of the output.
    EXPECT_EQ (plain.out.rfind (badName + ": C MAJOR", 0), 0u) << plain.out;
    EXPECT_EQ (plain.err, "vyr-key-analyze: " + badName + ".missing: no such file\n");
}
