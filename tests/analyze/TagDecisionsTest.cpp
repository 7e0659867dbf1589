/*
 * Checks tagging decisions on two levels: planTags directly with a table of cases, and the
 * analyser program as a whole on generated audio. The program tests make files in a temporary
 * folder, give some of them tags or a read-only mode, run the analyser, and then compare its JSON
 * results, stderr lines, summary and exit status with the tags now in the files. Several tests run
 * the analyser more than once on the same files, so the order of the runs matters: each one starts
 * from the tags and database rows the last one left.
 */
#include "ProgressionRendering.h"
#include "TagFixtures.h"
#include "analyzer/tags/KeyTagText.h"
#include "analyzer/tags/TagWritePolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <unistd.h>

// What a library run decides to write, what a dry run predicts of it, how often a file is
// handled, and how the run counts its files.

namespace
{
constexpr double fixtureRate = 44100.0;

std::vector<float> sines (const std::vector<double>& hertz, double seconds)
{
    std::vector<float> out ((size_t) (seconds * fixtureRate));

    for (size_t i = 0; i < out.size(); ++i)
        for (const double f : hertz)
            out[i] += (float) (0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * f * (double) i / fixtureRate));

    return out;
}

// White noise through a three-pole filter with a -3 dB per octave slope.
std::vector<float> pinkNoise (double seconds)
{
    // The fixed seed gives the same noise on each run, so the analyser's verdict on it does not
    // vary from run to run.
    juce::Random random (2024);
    std::vector<float> out ((size_t) (seconds * fixtureRate));
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;

    for (auto& sample : out)
    {
        // Moves the random value from 0..1 to -1..1, so that the noise is centred on zero.
        const double white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        sample = (float) (0.1 * (b0 + b1 + b2 + white * 0.1848));
    }

    return out;
}

bool writeWav (const juce::File& file, const std::vector<float>& mono)
{
    return writeAudioFile (file, mono, fixtureRate, 2);
}

// Sixteen bars of kick, snare and hi-hat alone, with no pitched instrument.
bool renderDrumGroove (const juce::File& wav, double bpm)
{
    juce::MidiMessageSequence tempo;
    // A MIDI tempo event holds microseconds per quarter note: 100 BPM gives 60000000 / 100 =
    // 600000.
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)), 0.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (progression::ticksPerBeat);
    midi.addTrack (tempo);
    midi.addTrack (progression::drumTrack (16));

    const auto midiFile = wav.withFileExtension ("mid");
    {
        // The inner scope closes the stream, and so flushes the MIDI file to disk, before
        // fluidsynth is started to read it.
        juce::FileOutputStream out (midiFile);
        if (! out.openedOk() || ! midi.writeTo (out))
            return false;
    }

    // With -n and -i fluidsynth opens no MIDI input and no shell, so it ends by itself once -F has
    // rendered the song to the file.
    juce::StringArray command { "fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", "44100" };
    command.addArray ({ "-F", wav.getFullPathName(), soundFont.getFullPathName(), midiFile.getFullPathName() });
    return runProgram (command).status == 0;
}

// Reads one JSON object per output line and keys it by file name without the folder. Two files of
// the same name would share one entry, the later line winning, so the fixtures of a run need
// distinct names.
std::map<juce::String, juce::var> resultsByName (const ProgramRun& run)
{
    std::map<juce::String, juce::var> results;
    for (const auto& line : run.outLines())
    {
        const auto parsed = juce::JSON::parse (line);
        results[juce::File (parsed["file"].toString()).getFileName()] = parsed;
    }
    return results;
}

// The stderr line the run printed for a file, without the program's prefix and the path.
std::string lineFor (const ProgramRun& run, const juce::File& file)
{
    // The full path and the colon after it are part of the prefix, so a line about another file
    // that merely mentions this path is not taken. The first match wins, and a file without a line
    // gives an empty string.
    const auto prefix = "vyr-key-analyze: " + file.getFullPathName() + ": ";

    for (const auto& line : run.errLines())
        if (line.startsWith (prefix))
            return line.substring (prefix.length()).toStdString();

    return {};
}

juce::StringArray tagValues (const juce::File& file, const char* field)
{
    return fieldValues (dumpTags (file), field);
}

// Comparing against a list of one text also fails when a field holds a second value, not only when
// the value is wrong.
juce::StringArray one (const std::string& text)
{
    return juce::StringArray (text.c_str());
}

// Turns the key number of a JSON result into tag text with the same function the tag code offers,
// for cases where the test cannot know the detected key beforehand.
std::string keyTextOf (const juce::var& result)
{
    return keyTagText ((int) result["key"], TagNotation::standard);
}

std::string tempoTextOf (const juce::var& result)
{
    return tempoTagText ((float) (double) result["bpm"]);
}

juce::StringArray argumentsWith (juce::StringArray options, const juce::Array<juce::File>& files)
{
    for (const auto& f : files)
        options.add (f.getFullPathName());
    return options;
}

// Every file of the folder with its bytes, so that a run that should change nothing can be checked.
std::map<juce::String, std::string> folderSnapshot (const juce::File& folder)
{
    std::map<juce::String, std::string> contents;
    // Only files directly in the folder are read. Since names are map keys, an added or missing
    // file makes two snapshots differ just as changed bytes do.
    for (const auto& entry : folder.findChildFiles (juce::File::findFiles, false, "*"))
        contents[entry.getFileName()] = bytesOf (entry);
    return contents;
}

// When the database's row of the file was analysed, 0 when it has none.
juce::int64 analysedAt (const juce::File& database, const juce::File& file)
{
    // Reads the row through the program's own export, one JSON object per line, and compares full
    // paths, so a row stored under another name of the same file is not found.
    for (const auto& line : runAnalyser ({ "--db", database.getFullPathName(), "--export", "json" }).outLines())
    {
        const auto row = juce::JSON::parse (line);
        if (row["file"].toString() == file.getFullPathName())
            return (juce::int64) row["analysedAt"];
    }
    return 0;
}

// Relies on the summary being the last thing written to stderr; output without lines gives an
// empty string.
std::string summaryLine (const ProgramRun& run)
{
    const auto lines = run.errLines();
    return lines.isEmpty() ? std::string() : lines[lines.size() - 1].toStdString();
}
} // namespace

// The rule itself, field by field: what is written, what it replaces.
TEST (TagDecisions, OnlyProvenValuesAreWrittenAndOnlyTheyReplaceAFilesOwn)
{
    const struct
    {
        const char* name;
        // Key number and whether it is proven, then tempo and whether it is proven. A key of -1
        // and a tempo of 0 stand for nothing found.
        TagEvidence found;
        // An empty text means the file has no such tag; in the expected write and replaced values
        // it means that field is left out of the plan.
        KeyTempoTags current;
        bool overwrite;
        KeyTempoTags write;
        KeyTempoTags replaced;
    } cases[] = {
        { "both proven, bare file", { 21, true, 128.0f, true }, {}, false, { "Am", "128" }, {} },
        { "neither proven, bare file", { 21, false, 128.0f, false }, {}, false, {}, {} },
        { "neither proven, never added even when overwriting", { 21, false, 128.0f, false }, {}, true, {}, {} },
        { "proven key, tempo without a steady beat", { 21, true, 132.0f, false }, {}, false, { "Am", "" }, {} },
        { "tempo alone proven: a drum loop", { 8, false, 100.0f, true }, {}, false, { "", "100" }, {} },
        { "proven values replace another program's", { 18, true, 104.0f, true }, { "Cm", "128" }, false, { "F#m", "104" }, { "Cm", "128" } },
        { "unproven values keep another program's", { 18, false, 104.0f, false }, { "Cm", "128" }, false, {}, {} },
        { "unproven values replace them when told", { 18, false, 104.0f, false }, { "Cm", "128" }, true, { "F#m", "104" }, { "Cm", "128" } },
        { "a value already there is not written again", { 21, true, 128.0f, true }, { "Am", "128" }, false, {}, {} },
        { "nothing found, nothing overwritten", { -1, false, 0.0f, false }, { "Cm", "128" }, true, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Key and tempo are decided separately. For example, key 18 and 104 BPM, both proven,
        // against Cm and 128 plan F#m and 104 and report Cm and 128 as replaced; with both
        // unproven the plan stays empty unless overwrite is set.
        const auto plan = planTags (c.found, c.current, TagNotation::standard, c.overwrite);
        EXPECT_EQ (plan.write.key, c.write.key);
        EXPECT_EQ (plan.write.tempo, c.write.tempo);
        EXPECT_EQ (plan.replaced.key, c.replaced.key);
        EXPECT_EQ (plan.replaced.tempo, c.replaced.tempo);
    }
}

// A drone, a steady tone and noise get no invented tempo, noise keeps the key and tempo
// another program wrote, and a real groove gets its tempo, replacing theirs with a word.
TEST (TagDecisions, NoTempoTagForADroneASineOrNoiseAndARealGrooveGetsItsTempo)
{
    ASSERT_TRUE (soundFont.existsAsFile()) << "the General MIDI soundfont is missing: run scripts/setup.sh";
    FixtureFolder folder;
    const auto drone = folder.file ("drone.wav");
    const auto sine = folder.file ("sine.wav");
    const auto noise = folder.file ("noise.wav");
    const auto groove = folder.file ("groove.wav");
    const auto drums = folder.file ("drums.wav");
    ASSERT_TRUE (writeWav (drone, sines ({ 220.0, 277.18, 329.63 }, 30.0)));
    ASSERT_TRUE (writeWav (sine, sines ({ 440.0 }, 30.0)));
    ASSERT_TRUE (writeWav (noise, pinkNoise (30.0)));
    const std::vector<Rendering> rendered { { 21, fixtureRate, groove } };
    ASSERT_TRUE (renderAll (rendered, folder.path())) << "fluidsynth failed: run scripts/setup.sh";
    ASSERT_TRUE (renderDrumGroove (drums, progressionBpm));
    // Only the noise and the groove start with foreign tags: one must keep them and the other must
    // lose them. The drone, the sine and the drums start bare, so a tag found there later was
    // added by the run.
    for (const auto& other : { noise, groove })
        ASSERT_TRUE (prepareTags (other, { "--key", "Cm", "--tempo", "128" }));

    const juce::Array<juce::File> files { drone, sine, noise, groove, drums };
    const auto run = runAnalyser (argumentsWith ({ "--json", "--write-tags" }, files));
    ASSERT_EQ (run.status, 0) << run.err;
    auto results = resultsByName (run);
    // Checked before the lookups below, because operator[] on the map would quietly insert an
    // empty result for a file the run did not report.
    ASSERT_EQ (results.size(), (size_t) files.size()) << run.err;

    for (const auto& tone : { drone, sine })
    {
        SCOPED_TRACE (tone.getFileName());
        // The JSON result carries the estimated tempo even when it is unproven; only the tag is
        // withheld.
        EXPECT_GT ((double) results[tone.getFileName()]["bpm"], 0.0) << "the display still shows a tempo";
        EXPECT_TRUE (tagValues (tone, "TBPM").isEmpty());
        EXPECT_NE (lineFor (run, tone).find ("BPM has no steady beat"), std::string::npos) << run.err;
    }

    EXPECT_FALSE ((bool) results["noise.wav"]["confirmed"]);
    EXPECT_EQ (tagValues (noise, "TKEY"), one ("Cm"));
    EXPECT_EQ (tagValues (noise, "TBPM"), one ("128"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after the colon is left open.
    EXPECT_EQ (lineFor (run, noise).rfind ("kept TKEY=Cm TBPM=128: ", 0), 0u) << run.err;

    EXPECT_EQ (tagValues (groove, "TKEY"), one ("Am"));
    EXPECT_EQ (tagValues (groove, "TBPM"), one ("100"));
    EXPECT_EQ (lineFor (run, groove), "wrote TKEY=Am TBPM=100, replacing TKEY=Cm TBPM=128") << run.err;

    // Drums alone: the tempo is written whether or not a key is confirmed.
    const auto& drumResult = results["drums.wav"];
    EXPECT_EQ (tagValues (drums, "TBPM"), one ("100"));
    EXPECT_EQ (tagValues (drums, "TKEY"), (bool) drumResult["confirmed"] ? one (keyTextOf (drumResult)) : juce::StringArray());

    // Told to, unproven values replace the file's own, but are still never added.
    const auto forced = runAnalyser (argumentsWith ({ "--json", "--write-tags", "--overwrite" }, { noise, drone }));
    ASSERT_EQ (forced.status, 0) << forced.err;
    // Refilled from the forced run, so the expected tag texts come from the values that this run
    // itself wrote.
    results = resultsByName (forced);
    EXPECT_EQ (tagValues (noise, "TKEY"), one (keyTextOf (results["noise.wav"])));
    EXPECT_EQ (tagValues (noise, "TBPM"), one (tempoTextOf (results["noise.wav"])));
    EXPECT_NE (lineFor (forced, noise).find (", replacing TKEY=Cm TBPM=128"), std::string::npos) << forced.err;
    // Overwriting does not help here: the drone has no tempo tag to replace, and an unproven one
    // is not added.
    EXPECT_TRUE (tagValues (drone, "TBPM").isEmpty());
}

// The dry run's lines, summary and exit status are the real run's, and it changes no file,
// no database and no folder.
TEST (TagDecisions, ADryRunPredictsTheRealRunAndChangesNothing)
{
    FixtureFolder folder;
    const auto bare = folder.file ("bare.wav");
    const auto readOnly = folder.file ("read-only.wav");
    const auto noise = folder.file ("noise.wav");
    const auto otherKey = folder.file ("other-key.wav");
    ASSERT_TRUE (writeCadenceWav (bare, 21, 12.0));
    ASSERT_TRUE (writeCadenceWav (readOnly, 6, 12.0));
    ASSERT_TRUE (writeCadenceWav (otherKey, 2, 12.0));
    ASSERT_TRUE (writeWav (noise, pinkNoise (12.0)));
    // The cadence is in key 2, written as D, so the 11B already in the file must be replaced and
    // the run has a replacement to predict.
    ASSERT_TRUE (prepareTags (otherKey, { "--key", "11B" }));
    // This one file makes the run end with status 3, the status for files that could not be tagged
    // when nothing else failed.
    ASSERT_TRUE (readOnly.setReadOnly (true));
    juce::Array<juce::File> files { bare, readOnly, noise, otherKey };

    // A dry run makes no database where there was none.
    const auto database = folder.file ("library.db");
    const auto first = runAnalyser (argumentsWith ({ "--write-tags", "--dry-run", "--db", database.getFullPathName() }, files));
    EXPECT_EQ (first.status, 3) << first.err;
    EXPECT_FALSE (database.exists());

    // With stored results, as a library's second run has them, and one file without.
    ASSERT_EQ (runAnalyser (argumentsWith ({ "--db", database.getFullPathName() }, files)).status, 0);
    // A copy of the bare file, made after the database was filled, has the same audio but no row.
    // The next runs therefore decide one file from a stored result and its twin from a fresh
    // analysis.
    const auto unstored = folder.file ("unstored.wav");
    ASSERT_TRUE (bare.copyFileTo (unstored));
    files.add (unstored);
    const auto storedAt = analysedAt (database, bare);
    // Zero means no row, and two zeros would let the later comparison of times pass without
    // proving anything.
    ASSERT_NE (storedAt, 0);
    // Taken after the last setup step, and with the database inside the folder, so the comparison
    // covers its file as well as the audio.
    const auto before = folderSnapshot (folder.path());
    const auto options = juce::StringArray { "--summary", "--write-tags", "--db", database.getFullPathName() };
    auto dryOptions = options;
    dryOptions.add ("--dry-run");

    // The dry run has to come first: the real run writes the tags, after which there would be less
    // left to predict.
    const auto dry = runAnalyser (argumentsWith (dryOptions, files));
    EXPECT_TRUE (folderSnapshot (folder.path()) == before) << "the dry run changed a file, the database or the folder";

    const auto real = runAnalyser (argumentsWith (options, files));
    EXPECT_EQ (dry.status, real.status);
    EXPECT_EQ (real.status, 3) << real.err;
    EXPECT_EQ (dry.out, real.out);

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        auto predicted = lineFor (dry, file);
        // Only the verb differs between the two runs. Lines such as the read-only refusal start
        // otherwise and are compared unchanged.
        if (predicted.rfind ("would write ", 0) == 0)
            predicted = "wrote " + predicted.substr (std::string ("would write ").size());
        EXPECT_EQ (predicted, lineFor (real, file));
    }

    EXPECT_EQ (lineFor (real, readOnly), "not tagged: the file is read-only");
    EXPECT_EQ (lineFor (real, bare).rfind ("wrote TKEY=Am TBPM=", 0), 0u) << real.err;
    EXPECT_EQ (lineFor (real, bare), lineFor (real, unstored)) << "a stored result decides as a fresh analysis does";
    // Tagging has changed the file's bytes since the row was stored, yet the row must still carry
    // the first analysis time.
    EXPECT_EQ (analysedAt (database, bare), storedAt) << "the stored result was analysed again";
    auto predictedSummary = summaryLine (dry);
    const auto wouldBe = predictedSummary.find (" would be tagged");
    ASSERT_NE (wouldBe, std::string::npos) << dry.err;
    // Swaps the one phrase in which the summaries differ, so that the rest, counts included, must
    // match exactly.
    predictedSummary.replace (wouldBe, std::string (" would be tagged").size(), " tagged");
    EXPECT_EQ (predictedSummary, summaryLine (real));
}

// Through a link, or named twice: one analysis, one tagging, one row, and a line for every
// other path naming the path that handled it.
TEST (TagDecisions, AFileReachedTwiceInARunIsHandledOnce)
{
    FixtureFolder folder;
    const auto song = folder.file ("song.wav");
    const auto link = folder.file ("link.wav");
    ASSERT_TRUE (writeCadenceWav (song, 21, 12.0));
    ASSERT_TRUE (song.createSymbolicLink (link, true));
    const auto database = folder.file ("library.db");
    // Two paths, each named twice, with as many jobs as arguments, so that repeats can come up
    // while the first is still being handled. The check for "locked" below would show two of them
    // meeting on the file.
    const auto arguments = argumentsWith ({ "--json", "--summary", "--jobs", "4", "--write-tags", "--db", database.getFullPathName() },
                                          { song, link, song, link });

    const auto first = runAnalyser (arguments);
    EXPECT_EQ (first.status, 0) << first.err;
    ASSERT_EQ (first.outLines().size(), 1) << first.out;
    EXPECT_EQ (juce::JSON::parse (first.outLines()[0])["file"].toString(), song.getFullPathName());
    EXPECT_EQ (lineFor (first, song).rfind ("wrote TKEY=Am", 0), 0u) << first.err;
    EXPECT_EQ (lineFor (first, link), "skipped: the same file as " + song.getFullPathName().toStdString() + ", handled once in this run");
    EXPECT_EQ (first.err.find ("locked"), std::string::npos) << first.err;
    // The four arguments add up to one tagged and three skipped. A file that gets tagged counts as
    // tagged only, which is why nothing is listed as analysed.
    EXPECT_EQ (summaryLine (first), "vyr-key-analyze: 0 analysed, 0 stored, 3 skipped, 1 tagged, 0 untaggable, 0 failed");

    // The row follows the tagged file: the next run analyses nothing, and takes its result
    // from the database.
    const auto second = runAnalyser (arguments);
    EXPECT_EQ (second.status, 0) << second.err;
    // The song already holds the values the stored result gives, so it moves from tagged to stored
    // and nothing is written.
    EXPECT_EQ (summaryLine (second), "vyr-key-analyze: 0 analysed, 1 stored, 3 skipped, 0 tagged, 0 untaggable, 0 failed");

    // A second hard link is the same file too.
    const auto hard = folder.file ("hard.wav");
    // Unlike a symbolic link, a hard link has no target path to resolve, so the two names can be
    // matched only by the file they share.
    ASSERT_EQ (::link (song.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    // The name given first is the one handled, so here the song is skipped although the database
    // knows it by that path. No tags are asked for, since tagging refuses a file with a second
    // hard link.
    const auto linked = runAnalyser (argumentsWith ({ "--json", "--db", database.getFullPathName() }, { hard, song }));
    EXPECT_EQ (linked.status, 0) << linked.err;
    EXPECT_EQ (linked.outLines().size(), 1) << linked.out;
    EXPECT_EQ (lineFor (linked, song), "skipped: the same file as " + hard.getFullPathName().toStdString() + ", handled once in this run");
}

// Each file counts in one category; files that can only not be tagged end a run with their
// own status, so that a re-run that can do no more does not fail forever.
TEST (TagDecisions, TheSummaryCountsEachFileOnceAndUntaggableFilesHaveTheirOwnStatus)
{
    FixtureFolder folder;
    const auto bare = folder.file ("bare.wav");
    const auto readOnly = folder.file ("read-only.wav");
    const auto noise = folder.file ("noise.wav");
    const auto otherKey = folder.file ("other-key.wav");
    ASSERT_TRUE (writeCadenceWav (bare, 21, 12.0));
    ASSERT_TRUE (writeCadenceWav (readOnly, 6, 12.0));
    ASSERT_TRUE (writeCadenceWav (otherKey, 2, 12.0));
    ASSERT_TRUE (writeWav (noise, pinkNoise (12.0)));
    ASSERT_TRUE (prepareTags (otherKey, { "--key", "11B" }));
    ASSERT_TRUE (readOnly.setReadOnly (true));
    const auto arguments = argumentsWith ({ "--summary", "--write-tags" }, { bare, readOnly, noise, otherKey });

    const auto first = runAnalyser (arguments);
    EXPECT_EQ (first.status, 3) << first.err;
    // Four files, four counts: the bare file and the one with 11B are tagged, the read-only one is
    // untaggable, and the noise, which has nothing proven to write, is merely analysed.
    EXPECT_EQ (summaryLine (first), "vyr-key-analyze: 1 analysed, 0 stored, 0 skipped, 2 tagged, 1 untaggable, 0 failed");
    EXPECT_EQ (tagValues (otherKey, "TKEY"), one ("D"));
    EXPECT_EQ (lineFor (first, otherKey).rfind ("wrote TKEY=D", 0), 0u) << first.err;
    EXPECT_NE (lineFor (first, otherKey).find (", replacing TKEY=11B"), std::string::npos) << first.err;

    const auto again = runAnalyser (arguments);
    EXPECT_EQ (again.status, 3) << again.err;
    // Without a database all files are analysed again. The two tagged before now hold the right
    // values and join the noise under analysed, 2 + 1 = 3, while the read-only file keeps the
    // status at 3.
    EXPECT_EQ (summaryLine (again), "vyr-key-analyze: 3 analysed, 0 stored, 0 skipped, 0 tagged, 1 untaggable, 0 failed");

    auto withMissing = arguments;
    withMissing.add (folder.file ("missing.wav").getFullPathName());
    const auto failed = runAnalyser (withMissing);
    // A real failure outranks an untaggable file: both occur in this run, and the status is 1, not
    // 3. The other counts stay as they were, with the missing file added as the fifth.
    EXPECT_EQ (failed.status, 1) << failed.err;
    EXPECT_EQ (summaryLine (failed), "vyr-key-analyze: 3 analysed, 0 stored, 0 skipped, 0 tagged, 1 untaggable, 1 failed");
}
