/*
 * Checks the three machine-readable outputs of the analyser, trace, JSON and CSV, against each
 * other and against the audio written for the tests. The trace is compared with step counts and
 * times worked out from the length and rate of each file; the JSON result must equal the last
 * trace step, and the CSV rows must agree with the JSON. A further test measures the memory of the
 * child process to show that a long trace is not held back until the end.
 */
#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "JsonLine.h"
#include "SynthMusic.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#ifndef _WIN32
    #include <sys/resource.h>
#endif

namespace
{
// The fields that a trace step and a file's result have in common. The sets are compared for
// equality, so a field added to the output has to be added here too.
const std::set<juce::String> snapshotFields { "key", "score", "certainty", "confirmed", "altKeys", "altScores", "chroma", "bpm", "activeSeconds", "inputLevel", "lowEnergyRatio", "keyHint", "chordShare", "vocalLike", "orbitCount", "orbit" };

// Takes the set by value, so the shared one stays as it is.
std::set<juce::String> withFields (std::set<juce::String> fields, std::initializer_list<const char*> extra)
{
    for (auto* name : extra)
        fields.insert (name);
    return fields;
}

// Something that is not an object gives an empty set, so a bad line fails the comparison with the
// expected names.
std::set<juce::String> memberNames (const juce::var& object)
{
    std::set<juce::String> names;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            names.insert (property.name.toString());
    return names;
}

// -1 stands for a missing or non-array member, which keeps it apart from an empty array: with an
// orbitCount of 0, "orbit" must still be there.
int arraySize (const juce::var& object, const char* name)
{
    const auto* array = object[name].getArray();
    return array != nullptr ? array->size() : -1;
}

// A longer stereo WAV and a shorter mono FLAC at a rate analysed without decimation, so the
// first file finishes last when both run in parallel.
struct TraceFixture
{
    struct Entry
    {
        juce::File file;
        double sampleRate;
        int frames;
        // How many input samples go into one sample of the analysis: 44100 Hz divided by 4 is
        // analysed at 11025 Hz.
        int decimation;
    };

    TraceFixture()
    {
        addFile ("cadence.wav", 44100.0, 2, 6.0, 4, 4);
        addFile ("cadence.flac", 16000.0, 1, 3.0, 19, 1);
    }

    // The frame count is taken from the rendered samples, before they are written to one or two
    // channels, so it counts sample times and not values in the file.
    void addFile (const char* name, double rate, int channels, double seconds, int key, int decimation)
    {
        synthmusic::MusicSettings settings;
        settings.sampleRate = rate;
        settings.seconds = seconds;
        const auto file = folder.file (name);
        const auto samples = synthmusic::renderCadence (key, settings);
        EXPECT_TRUE (writeAudioFile (file, samples, rate, channels));
        entries.push_back ({ file, rate, (int) samples.size(), decimation });
    }

    juce::StringArray paths() const
    {
        juce::StringArray result;
        for (const auto& entry : entries)
            result.add (entry.file.getFullPathName());
        return result;
    }

    FixtureFolder folder;
    std::vector<Entry> entries;
};
} // namespace

TEST (AnalyzeTrace, EveryPublicationStepIsOneJsonLineAndRunsRepeatIdentically)
{
    TraceFixture fixture;
    // With two jobs the files run in parallel, yet the lines below are expected file by file in
    // the order given.
    juce::StringArray arguments { "--trace", "--jobs", "2" };
    arguments.addArray (fixture.paths());

    const auto first = runAnalyser (arguments);
    const auto second = runAnalyser (arguments);

    ASSERT_EQ (first.status, 0) << first.err;
    EXPECT_EQ (first.err, "");
    EXPECT_EQ (first.out, second.out);

    const auto lines = first.outLines();
    const auto expectedFields = withFields (snapshotFields, { "file", "step", "inputSamples", "profile" });
    int line = 0;

    for (const auto& entry : fixture.entries)
    {
        // Whole division drops an unfinished block at the end. Exactly six seconds at 44100 Hz
        // would be 264600 frames, 66150 after decimation, and so 64 steps.
        const int steps = entry.frames / entry.decimation / 1024;
        const double analysisRate = entry.sampleRate / entry.decimation;
        ASSERT_GE (lines.size(), line + steps);

        // The line number runs on from one file to the next, while the step starts again at 0.
        for (int step = 0; step < steps; ++step, ++line)
        {
            const auto object = parseJson (lines[line]);
            ASSERT_EQ (memberNames (object), expectedFields) << lines[line];
            EXPECT_EQ (object["file"].toString(), entry.file.getFullPathName());
            EXPECT_EQ (object["profile"].toString(), "refined");
            EXPECT_EQ ((int) object["step"], step);
            // Counted in samples of the file, not of the analysis: step 0 of the 44100 Hz file
            // ends at 1 * 1024 * 4 = 4096.
            EXPECT_EQ ((juce::int64) object["inputSamples"], (juce::int64) (step + 1) * 1024 * entry.decimation);

            // Continuous music: every step has signal. The tolerance is tighter than six
            // significant digits could meet.
            const double expectedActive = (step + 1) * 1024.0 / analysisRate;
            // At step 63 of the first file the time is about 5.94431 s and the tolerance about
            // 0.0000012 s; rounding to six digits can be off by 0.000005 s.
            EXPECT_NEAR ((double) object["activeSeconds"], expectedActive, 2.0e-7 * expectedActive) << "step " << step;
        }
    }

    // No lines may be left over after the last step of the last file.
    EXPECT_EQ (line, lines.size());
}

// A child's peak memory is read through Linux's wait4.
#ifndef _WIN32
namespace
{
struct MeasuredRun
{
    // Stays -1 when the process could not be started or ended by a signal, so the caller's check
    // for 0 fails.
    int status = -1;
    long peakKilobytes = 0;
    int lines = 0;
};

// The analyser's exit status, peak resident memory and number of output lines.
MeasuredRun runMeasured (const juce::StringArray& arguments, const FixtureFolder& folder)
{
    juce::StringArray command { VYR_ANALYZE_PATH };
    command.addArray (arguments);
    const auto out = folder.file ("out.txt"), err = folder.file ("err.txt");

    MeasuredRun run;
    const pid_t pid = spawnProgram (command, out, err);
    int waitStatus = 0;
    rusage usage {};
    // wait4 collects the child and reports the usage of that one process, where getrusage would
    // put all finished children together.
    if (pid > 0 && wait4 (pid, &waitStatus, 0, &usage) == pid && WIFEXITED (waitStatus))
        run.status = WEXITSTATUS (waitStatus);

    // Linux gives this value in kilobytes.
    run.peakKilobytes = usage.ru_maxrss;
    run.lines = ProgramRun::linesOf (out.loadFileAsString().toStdString()).size();
    return run;
}
} // namespace

// The trace is written as the steps happen: eight minutes take no more memory than twenty
// seconds (holding every step took about 2 MB a minute), and every step is still there.
// Both files are written before either run, as a child's peak memory counts the parent's
// at the moment it starts.
TEST (AnalyzeTrace, MemoryStaysFlatWithTheFileLength)
{
    FixtureFolder folder;
    constexpr double rate = 16000.0; // undecimated: a step every 1024 samples
    const double lengths[] = { 20.0, 480.0 };
    juce::File files[2];
    int steps[2] {};

    for (int i = 0; i < 2; ++i)
    {
        synthmusic::MusicSettings settings;
        settings.sampleRate = rate;
        settings.seconds = lengths[i];
        files[i] = folder.file ("long" + juce::String (i) + ".wav");
        const auto samples = synthmusic::renderCadence (2, settings);
        ASSERT_TRUE (writeAudioFile (files[i], samples, rate, 1));
        // Twenty seconds make 320000 samples and 312 steps, eight minutes 7680000 samples and 7500
        // steps.
        steps[i] = (int) samples.size() / 1024;
    }

    MeasuredRun runs[2];
    for (int i = 0; i < 2; ++i)
    {
        // A single job and a single file, so that the length of the file is what differs between
        // the two runs.
        runs[i] = runMeasured ({ "--trace", "--jobs", "1", files[i].getFullPathName() }, folder);
        ASSERT_EQ (runs[i].status, 0);
        EXPECT_EQ (runs[i].lines, steps[i]);
    }

    // Holding the steps at the rate named above would add about 15 MB for the longer file, five
    // times this limit.
    EXPECT_LT (runs[1].peakKilobytes - runs[0].peakKilobytes, 3000) << runs[0].peakKilobytes << " kB for 20 s, " << runs[1].peakKilobytes << " kB for 8 min";
}
#endif

TEST (AnalyzeJson, CarriesEveryFieldAndTheLastPublishedSnapshot)
{
    TraceFixture fixture;
    const auto& entry = fixture.entries.front();
    const auto path = entry.file.getFullPathName();

    const auto json = runAnalyser ({ "--json", path });
    const auto trace = runAnalyser ({ "--trace", path });
    ASSERT_EQ (json.status, 0) << json.err;
    ASSERT_EQ (trace.status, 0) << trace.err;

    const auto lines = json.outLines();
    ASSERT_EQ (lines.size(), 1);
    const auto result = parseJson (lines[0]);
    EXPECT_EQ (memberNames (result), withFields (snapshotFields, { "file", "durationSeconds", "keyName", "camelot", "profile" }));

    EXPECT_EQ (result["file"].toString(), path);
    EXPECT_EQ (result["profile"].toString(), "refined"); // the analyser's default
    // Compared without a wider tolerance, so the JSON has to carry the duration at nearly full
    // double precision.
    EXPECT_DOUBLE_EQ ((double) result["durationSeconds"], entry.frames / entry.sampleRate);
    EXPECT_EQ (result["keyName"].toString(), keyName ((int) result["key"]));
    EXPECT_EQ (result["camelot"].toString(), camelotCode ((int) result["key"]));
    EXPECT_EQ (arraySize (result, "altKeys"), 3);
    EXPECT_EQ (arraySize (result, "altScores"), 3);
    EXPECT_EQ (arraySize (result, "chroma"), 12);
    EXPECT_EQ (arraySize (result, "chordShare"), 24);
    EXPECT_EQ (arraySize (result, "orbit"), (int) result["orbitCount"]);

    if (const auto* orbit = result["orbit"].getArray())
    {
        for (const auto& pair : *orbit)
            EXPECT_EQ (pair.size(), 2);
    }

    // The file's result is the last publication: the final trace step without its counters.
    const auto traceLines = trace.outLines();
    // Stops here on an empty trace, since the next line takes the last element.
    ASSERT_FALSE (traceLines.isEmpty());
    auto lastStep = parseJson (traceLines[traceLines.size() - 1]);
    for (const auto& name : snapshotFields)
        EXPECT_EQ (juce::JSON::toString (result[name.toRawUTF8()], true), juce::JSON::toString (lastStep[name.toRawUTF8()], true)) << name;
}

namespace
{
// The fields of one CSV row, with quoted fields unquoted.
juce::StringArray csvFields (const juce::String& row)
{
    // Walks through the row once and keeps track of whether it is inside quotes; a comma ends a
    // field only outside them.
    juce::StringArray fields;
    juce::String field;
    bool quoted = false;

    for (int i = 0; i < row.length(); ++i)
    {
        const auto c = row[i];

        // Two quotes in a quoted field stand for one, so the second is skipped: "with,
        // ""quotes"".flac" becomes with, "quotes".flac. At the last character, row[i + 1] reads
        // the terminating zero, which is no quote.
        if (quoted && c == '"' && row[i + 1] == '"')
        {
            field << '"';
            ++i;
        }
        else if (c == '"')
            quoted = ! quoted;
        else if (c == ',' && ! quoted)
            fields.add (std::exchange (field, {}));
        else
            field << juce::String::charToString (c);
    }

    // The last field has no comma after it, so it is added here, even when it is empty.
    fields.add (field);
    return fields;
}
} // namespace

TEST (AnalyzeCsv, AHeaderThenOneRowPerFileThatAgreesWithTheJson)
{
    TraceFixture fixture;
#ifdef _WIN32
    const auto awkward = fixture.folder.file ("with, 'quotes'.flac"); // Windows forbids double quotes in names
#else
    // The comma and the quotes in the name force the writer to quote the field and to double the
    // quotes within it.
    const auto awkward = fixture.folder.file ("with, \"quotes\".flac");
#endif
    ASSERT_TRUE (fixture.entries.back().file.copyFileTo (awkward));

    auto paths = fixture.paths();
    paths.add (awkward.getFullPathName());
    juce::StringArray csvArguments { "--csv" }, jsonArguments { "--json" };
    csvArguments.addArray (paths);
    jsonArguments.addArray (paths);

    const auto csv = runAnalyser (csvArguments);
    const auto json = runAnalyser (jsonArguments);
    ASSERT_EQ (csv.status, 0) << csv.err;
    ASSERT_EQ (json.status, 0) << json.err;

    const auto rows = csv.outLines();
    ASSERT_EQ (rows.size(), paths.size() + 1);
    EXPECT_EQ (rows[0], "file,fileBytes,durationSeconds,keyName,camelot,key,bpm,certainty,confirmed,alt1,alt2,alt3");

    for (int i = 0; i < paths.size(); ++i)
    {
        const auto fields = csvFields (rows[i + 1]);
        const auto result = parseJson (json.outLines()[i]);
        ASSERT_EQ (fields.size(), 12) << rows[i + 1];

        EXPECT_EQ (fields[0], paths[i]);
        // The column is in the header but stays empty in this run.
        EXPECT_EQ (fields[1], "");
        // The tolerances here and below are half a unit of the last decimal expected: three places
        // for the duration, two for the tempo, four for the certainty.
        EXPECT_NEAR (fields[2].getDoubleValue(), (double) result["durationSeconds"], 0.0005);
        EXPECT_EQ (fields[3], result["keyName"].toString());
        EXPECT_EQ (fields[4], result["camelot"].toString());
        EXPECT_EQ (fields[5].getIntValue(), (int) result["key"]);
        EXPECT_NEAR (fields[6].getDoubleValue(), (double) result["bpm"], 0.005);
        EXPECT_NEAR (fields[7].getDoubleValue(), (double) result["certainty"], 0.00005);
        EXPECT_EQ (fields[8], (bool) result["confirmed"] ? "true" : "false");

        // The CSV names the alternative keys, the JSON gives their numbers; columns 9 to 11 hold
        // them in the same order.
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ (fields[9 + a], keyName ((int) result["altKeys"][a]));
    }
}
