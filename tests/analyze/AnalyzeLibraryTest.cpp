/*
 * Runs the analyser as a child process on short generated cadences and checks what it leaves
 * behind: tags in the audio files, rows in a SQLite database, exported text, messages and exit
 * statuses. One table of formats drives most tests: makeLibrary writes a track per row, and the
 * tests then index the tracks and the table with the same number. The usual course is to record
 * the state of the files, run the analyser, and compare with a later run or a dump of the tags.
 * The tests near the end of the tagging and database part kill the analyser midway, check what
 * survived, and run it again to the end.
 */
#include "TagFixtures.h"
#include "analyzer/tags/KeyTagText.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <signal.h>
#include <sys/stat.h>

namespace
{
// Row i of the table describes the file "track-i" that makeLibrary writes, so the order of the
// rows fixes the order of the files in the tests.
struct FormatCase
{
    // Two rows share "m4a", which is why the track names carry the row number as well.
    const char* extension;
    const char* codec; // for ffmpeg, or empty
    // The same spelling has to match in two places: the field names in the tag dump and the "wrote
    // NAME=" messages of the analyser.
    const char* keyField;
    const char* tempoField;
    // The keys differ from row to row, so a result or tag that landed on the wrong file shows up
    // as a wrong key.
    int key; // of the fixture's cadence
};

// Every common format, each with its own key and tempo fields.
const FormatCase formatCases[] = {
    { "wav", "", "TKEY", "TBPM", 21 },
    { "aiff", "", "TKEY", "TBPM", 2 },
    { "mp3", "", "TKEY", "TBPM", 15 },
    { "flac", "", "INITIALKEY", "BPM", 6 },
    { "ogg", "", "INITIALKEY", "BPM", 17 },
    { "opus", "", "INITIALKEY", "BPM", 9 },
    { "m4a", "aac", "----:com.apple.iTunes:initialkey", "tmpo", 10 },
    { "m4a", "alac", "----:com.apple.iTunes:initialkey", "tmpo", 16 },
};
// Signed, because it is compared with JUCE sizes and int loop counters. A new row in the table
// raises the expected counts that are built from it.
constexpr int numFormats = (int) std::size (formatCases);

// The expected text comes from keyTagText itself, so the tests compare a file with what that
// function gives for a key number and hold no spellings of their own.
juce::String tagText (int key, TagNotation notation = TagNotation::standard)
{
    return juce::String (keyTagText (key, notation));
}

// One file per format, each a cadence in its own key, with a title, artist and cover.
juce::Array<juce::File> makeLibrary (const FixtureFolder& folder, double seconds, bool withTags = true)
{
    juce::Array<juce::File> files;

    // Failures here are EXPECT checks because gtest's ASSERT macros return without a value, which
    // a function returning the list cannot do.
    for (int i = 0; i < numFormats; ++i)
    {
        // The source needs a name of its own: the first format is WAV too, and its track must not
        // be the file it is encoded from.
        const auto wav = folder.file ("source-" + juce::String (i) + ".wav");
        const auto file = folder.file ("track-" + juce::String (i) + "." + formatCases[i].extension);
        EXPECT_TRUE (writeCadenceWav (wav, formatCases[i].key, seconds));
        EXPECT_TRUE (encodeFixture (wav, file, formatCases[i].codec));
        // Only the tracks may stay in the folder, since some tests hand the whole folder to the
        // analyser and count what it reads.
        wav.deleteFile();
        if (withTags)
        {
            EXPECT_TRUE (prepareTags (file));
        }
        // Appended in table order; callers rely on files[i] belonging to formatCases[i].
        files.add (file);
    }

    return files;
}

// Absolute paths in the order of the array, which is also the order the files are named on the
// command line.
juce::StringArray pathsOf (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getFullPathName());
    return paths;
}

// key and bpm of each file in the analyser's JSON lines, by file name.
std::map<juce::String, juce::var> resultsByFile (const ProgramRun& run)
{
    std::map<juce::String, juce::var> results;
    for (const auto& line : run.outLines())
    {
        const auto parsed = juce::JSON::parse (line);
        // Keyed by the bare file name, so the files of one run need distinct names; a second line
        // with the same name would replace the first.
        results[juce::File (parsed["file"].toString()).getFileName()] = parsed;
    }
    return results;
}

// Used for byte-for-byte comparisons. A file that cannot be read gives an empty block, which then
// differs from any non-empty original.
juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

int copiesLeftIn (const juce::File& folder)
{
    // The search stays in this one folder. The names start with a dot, and findFiles without the
    // ignoreHiddenFiles flag still returns such files.
    return folder.findChildFiles (juce::File::findFiles, false, ".vyrkey-tmp-*").size();
}

// Reads the database through the analyser's own export, so it also checks that the database opens.
// Rows are keyed by file name alone: once a second profile has stored the same files, their two
// rows would fall together here, and the test that does so counts CSV lines instead.
std::map<juce::String, juce::var> exportedRows (const juce::File& database)
{
    std::map<juce::String, juce::var> rows;
    const auto run = runAnalyser ({ "--db", database.getFullPathName(), "--export", "json" });
    EXPECT_EQ (run.status, 0) << run.err;
    for (const auto& line : run.outLines())
    {
        const auto parsed = juce::JSON::parse (line);
        rows[juce::File (parsed["file"].toString()).getFileName()] = parsed;
    }
    return rows;
}
} // namespace

TEST (AnalyzeLibrary, WritesTheKeyAndTempoIntoEveryFormatItAnalyses)
{
    FixtureFolder folder;
    const auto files = makeLibrary (folder, 12.0);
    // Tags and audio are recorded before the run because tagging replaces the files under their
    // old names.
    std::map<juce::String, juce::var> before;
    std::map<juce::String, juce::String> audio;
    for (const auto& f : files)
    {
        before[f.getFileName()] = dumpTags (f);
        audio[f.getFileName()] = decodedAudioHash (f);
    }

    // "--json" stands first on purpose: the later runs overwrite index 0 with another option and
    // keep the rest of the list.
    juce::StringArray arguments { "--json", "--write-tags" };
    arguments.addArray (pathsOf (files));
    const auto run = runAnalyser (arguments);
    ASSERT_EQ (run.status, 0) << run.err;
    const auto results = resultsByFile (run);

    for (int i = 0; i < numFormats; ++i)
    {
        const auto& c = formatCases[i];
        const auto& file = files[i];
        SCOPED_TRACE (file.getFileName());
        const auto& result = results.at (file.getFileName());
        const auto after = dumpTags (file);
        const int key = (int) result["key"];
        // The expected tempo is made from the bpm in the JSON line, so the tag has to agree with
        // the printed result. An empty text means no tempo is written, and the field must then be
        // absent.
        const auto tempo = tempoTagText ((float) (double) result["bpm"]);

        EXPECT_EQ (key, formatCases[i].key);
        EXPECT_EQ (fieldValues (after, c.keyField), juce::StringArray (tagText (key)));
        EXPECT_EQ (fieldValues (after, c.tempoField), tempo.empty() ? juce::StringArray() : juce::StringArray (tempo.c_str()));
        // Nothing is left out of the earlier dump, so this also fails if the fixture already had a
        // key or tempo field before the run.
        EXPECT_EQ (otherFields (after, { c.keyField, c.tempoField }), otherFields (before[file.getFileName()], {}));
        EXPECT_EQ (juce::JSON::toString (after["pictures"]), juce::JSON::toString (before[file.getFileName()]["pictures"]));
        // The hash covers the decoded audio, so a tag that grows and shifts the bytes in the file
        // does not matter, while a changed sample does.
        EXPECT_EQ (decodedAudioHash (file), audio[file.getFileName()]);
        EXPECT_TRUE (run.err.find (file.getFileName().toStdString() + ": wrote " + c.keyField + "=" + tagText (key).toStdString()) != std::string::npos) << run.err;
    }

    // Tagging works through temporary copies beside the files; after a complete run none may be
    // left.
    EXPECT_EQ (copiesLeftIn (files[0].getParentDirectory()), 0);

    // Camelot notation replaces the key; skip-tagged then leaves every file alone.
    arguments.set (0, "--tag-notation=camelot");
    ASSERT_EQ (runAnalyser (arguments).status, 0);
    for (int i = 0; i < numFormats; ++i)
        EXPECT_EQ (fieldValues (dumpTags (files[i]), formatCases[i].keyField), juce::StringArray (tagText (formatCases[i].key, TagNotation::camelot)));

    // Taken after the Camelot run has rewritten the files, so that it shows whether the skipping
    // run touched this one.
    const auto modified = files[0].getLastModificationTime();
    arguments.insert (0, "--skip-tagged");
    // The insertion moved the notation from index 0 to 1. Asking for standard notation while the
    // files hold Camelot text means a file that was not skipped would have to be rewritten.
    arguments.set (1, "--tag-notation=standard");
    const auto skipped = runAnalyser (arguments);
    EXPECT_EQ (skipped.status, 0) << skipped.err;
    EXPECT_TRUE (skipped.outLines().isEmpty());
    // One line on stderr for each file and nothing on stdout: a skipped file gives no result.
    EXPECT_EQ (skipped.errLines().size(), numFormats);
    EXPECT_TRUE (skipped.err.find ("skipped: it already has a key tag") != std::string::npos);
    EXPECT_EQ (files[0].getLastModificationTime(), modified);
}

TEST (AnalyzeLibrary, DryRunPrintsTheFieldsAndChangesNoFile)
{
    FixtureFolder folder;
    // Made without prepared tags, so a key field could come only from the analyser.
    const auto files = makeLibrary (folder, 8.0, false);
    std::vector<juce::MemoryBlock> before;
    for (const auto& f : files)
        before.push_back (contentsOf (f));

    juce::StringArray arguments { "--write-tags", "--dry-run" };
    arguments.addArray (pathsOf (files));
    const auto run = runAnalyser (arguments);

    EXPECT_EQ (run.status, 0) << run.err;
    // A dry run still analyses and prints a result for each file; it holds back only the writing.
    EXPECT_EQ (run.outLines().size(), files.size());
    for (int i = 0; i < files.size(); ++i)
    {
        // The whole file is compared, not its tags, so a rewrite that ended with the same fields
        // but other bytes would be caught.
        EXPECT_TRUE (contentsOf (files[i]) == before[(size_t) i]);
        const auto expected = files[i].getFileName() + ": would write " + formatCases[i].keyField + "=" + tagText (formatCases[i].key);
        EXPECT_TRUE (run.err.find (expected.toStdString()) != std::string::npos) << run.err;
    }
}

TEST (AnalyzeLibrary, TagFailuresAreReportedAndTheFileKept)
{
    FixtureFolder folder;
    const auto files = makeLibrary (folder, 6.0, false);
    const auto& readOnly = files[0];
    // The folder stays writable. Renaming a new file over a read-only one would succeed there, so
    // the refusal has to come from looking at the file itself.
    ASSERT_TRUE (readOnly.setReadOnly (true));
    const auto before = contentsOf (readOnly);

    const auto run = runAnalyser ({ "--write-tags", readOnly.getFullPathName(), files[1].getFullPathName() });

    EXPECT_EQ (run.status, 3); // analysed, but not every file could be tagged
    EXPECT_EQ (run.outLines().size(), 2); // both analysed
    EXPECT_TRUE (run.err.find (readOnly.getFileName().toStdString() + ": not tagged: the file is read-only") != std::string::npos) << run.err;
    EXPECT_TRUE (contentsOf (readOnly) == before);
    // The second file comes after the failure on the command line and is still tagged: one file
    // that cannot be tagged does not stop the others.
    EXPECT_EQ (fieldValues (dumpTags (files[1]), "TKEY"), juce::StringArray (tagText (formatCases[1].key)));
}

// A re-run analyses only what is new or changed; a tagged file counts as unchanged.
TEST (AnalyzeLibrary, DatabaseRunsAnalyseOnlyNewOrChangedFiles)
{
    FixtureFolder folder;
    const auto files = makeLibrary (folder, 8.0);
    const auto database = folder.file ("library.db");
    juce::StringArray arguments { "--json", "--summary", "--write-tags", "--db", database.getFullPathName() };
    arguments.addArray (pathsOf (files));
    // Each file counts once: a file analysed and tagged counts as tagged.
    const auto summary = [&] (int analysed, int stored, int tagged)
    {
        // Builds the whole line with skipped, untaggable and failed fixed at 0, so a file counted
        // under one of those makes the search fail as well.
        return "vyr-key-analyze: " + std::to_string (analysed) + " analysed, " + std::to_string (stored) + " stored, 0 skipped, "
               + std::to_string (tagged) + " tagged, 0 untaggable, 0 failed";
    };

    const auto first = runAnalyser (arguments);
    ASSERT_EQ (first.status, 0) << first.err;
    // All eight files are analysed, yet "analysed" is 0, because they were tagged as well and are
    // counted there.
    EXPECT_NE (first.err.find (summary (0, 0, numFormats)), std::string::npos) << first.err;
    const auto rowsAfterFirst = exportedRows (database);
    ASSERT_EQ (rowsAfterFirst.size(), (size_t) files.size());
    // Tagging changes the size after the analysis. Had the row kept the earlier size, the next run
    // would take the file for a changed one.
    for (const auto& f : files)
        EXPECT_EQ ((juce::int64) rowsAfterFirst.at (f.getFileName())["size"], f.getSize()) << "the row follows the tagged file";

    std::vector<juce::Time> modified;
    for (const auto& f : files)
        modified.push_back (f.getLastModificationTime());

    const auto second = runAnalyser (arguments);
    ASSERT_EQ (second.status, 0) << second.err;
    EXPECT_NE (second.err.find (summary (0, numFormats, 0)), std::string::npos) << second.err;
    EXPECT_EQ (resultsByFile (second).size(), (size_t) files.size()) << "results still print";
    // An unchanged time of analysis shows that the row was kept and not written anew with equal
    // values.
    for (const auto& [name, row] : exportedRows (database))
        EXPECT_EQ ((juce::int64) row["analysedAt"], (juce::int64) rowsAfterFirst.at (name)["analysedAt"]) << name;
    // The second run also asks for tags, but the files already carry them, so not even their
    // modification times may move.
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (files[i].getLastModificationTime(), modified[(size_t) i]);

    // Another song in the same file: only that one is analysed again.
    const auto changed = files[2];
    // This source lies in the library's folder but is not among the arguments, so it adds nothing
    // to the counts.
    const auto wav = folder.file ("other.wav");
    ASSERT_TRUE (writeCadenceWav (wav, 9, 8.0));
    // Encoding over the MP3 gives a file with key 9 instead of 15 and without the key tag, so it
    // needs both a new analysis and a new tag.
    ASSERT_TRUE (encodeFixture (wav, changed));

    const auto third = runAnalyser (arguments);
    ASSERT_EQ (third.status, 0) << third.err;
    // Seven rows are taken from the database and one file is analysed and tagged, which gives 0
    // analysed, 7 stored and 1 tagged.
    EXPECT_NE (third.err.find (summary (0, numFormats - 1, 1)), std::string::npos) << third.err;
    const auto rowsAfterThird = exportedRows (database);
    for (const auto& [name, row] : rowsAfterThird)
    {
        // Compared in both directions: the changed file must have a new time of analysis, the
        // others must have kept theirs.
        const bool isChanged = name == changed.getFileName();
        EXPECT_EQ ((juce::int64) row["analysedAt"] != (juce::int64) rowsAfterFirst.at (name)["analysedAt"], isChanged) << name;
    }
    EXPECT_EQ ((int) rowsAfterThird.at (changed.getFileName())["key"], 9);
    EXPECT_EQ (fieldValues (dumpTags (changed), "TKEY"), juce::StringArray (tagText (9)));

    // The other profile keeps rows of its own: under it every file is analysed once.
    arguments.insert (0, "--profile=classic");
    const auto classic = runAnalyser (arguments);
    ASSERT_EQ (classic.status, 0) << classic.err;
    // The search ends at "skipped", so what follows in the summary is left open here.
    EXPECT_NE (classic.err.find ("vyr-key-analyze: " + std::to_string (numFormats) + " analysed, 0 stored, 0 skipped"), std::string::npos) << classic.err;
    const auto csv = runAnalyser ({ "--db", database.getFullPathName(), "--export", "csv" });
    // With eight files and two profiles the export has 2 * 8 rows and a header, 17 lines.
    EXPECT_EQ (csv.outLines().size(), 2 * numFormats + 1);
}

TEST (AnalyzeLibrary, ExportPrintsTheDatabaseWithoutAnalysing)
{
    FixtureFolder folder;
    const auto files = makeLibrary (folder, 6.0, false);
    const auto database = folder.file ("library.db");
    juce::StringArray arguments { "--json", "--db", database.getFullPathName() };
    arguments.addArray (pathsOf (files));
    // Kept as the reference for the export, since the files are deleted before it is made.
    const auto live = runAnalyser (arguments);
    ASSERT_EQ (live.status, 0) << live.err;

    for (const auto& f : files)
        ASSERT_TRUE (f.deleteFile()); // nothing left to analyse

    const auto csv = runAnalyser ({ "--db", database.getFullPathName(), "--export", "csv" });
    ASSERT_EQ (csv.status, 0) << csv.err;
    const auto lines = csv.outLines();
    ASSERT_EQ (lines.size(), files.size() + 1);
    EXPECT_EQ (lines[0], "file,fileBytes,durationSeconds,keyName,camelot,key,bpm,certainty,confirmed,alt1,alt2,alt3,profile,engineVersion");

    for (int i = 0; i < files.size(); ++i)
    {
        // The quote character keeps a comma inside quotes from splitting a field.
        const auto fields = juce::StringArray::fromTokens (lines[i + 1], ",", "\"");
        // The twelve columns of a CSV run, then profile and engineVersion.
        ASSERT_EQ (fields.size(), 14);
        // The names run from track-0 to track-7, so the order given and the order of the sorted
        // paths are the same, and the row can be matched by its index.
        EXPECT_EQ (fields[0], files[i].getFullPathName());
        EXPECT_EQ (fields[3], keyName (formatCases[i].key));
        EXPECT_EQ (fields[4], camelotCode (formatCases[i].key));
        EXPECT_EQ (fields[12], "refined"); // the analyser's default profile
        EXPECT_EQ (fields[13], VYR_PRODUCT_VERSION);
    }

    // The whole result, as the analysis printed it, field for field.
    const auto json = exportedRows (database);
    ASSERT_EQ (json.size(), (size_t) files.size());

    // The loop goes over the fields of the live result, so the export may have more of its own,
    // such as size and analysedAt, but may not lack or alter one.
    for (const auto& [name, result] : resultsByFile (live))
    {
        const auto& exported = json.at (name);
        EXPECT_EQ (exported["engineVersion"].toString(), VYR_PRODUCT_VERSION);

        for (const auto& field : result.getDynamicObject()->getProperties())
            EXPECT_EQ (juce::JSON::toString (exported[field.name], true), juce::JSON::toString (field.value, true)) << name << " " << field.name.toString();
    }
}

TEST (AnalyzeLibrary, ADamagedDatabaseIsRefusedAndKept)
{
    FixtureFolder folder;
    const auto files = makeLibrary (folder, 4.0, false);
    const auto database = folder.file ("library.db");
    // 5500 bytes of text, without the header that a SQLite file starts with.
    ASSERT_TRUE (database.replaceWithText (juce::String::repeatedString ("not sqlite ", 500)));
    const auto before = contentsOf (database);

    // Both ways of opening the database are tried: for an analysis, which would write to it, and
    // for an export, which reads it.
    for (const auto& extra : { juce::StringArray { files[0].getFullPathName() }, juce::StringArray { "--export", "json" } })
    {
        juce::StringArray arguments { "--db", database.getFullPathName() };
        arguments.addArray (extra);
        const auto run = runAnalyser (arguments);

        EXPECT_EQ (run.status, 1);
        // Empty output shows that the analysis run stopped before printing a result for its file.
        EXPECT_TRUE (run.out.empty());
        EXPECT_TRUE (run.err.find ("is not a results database or is damaged") != std::string::npos) << run.err;
        EXPECT_TRUE (run.err.find ("it was left unchanged") != std::string::npos) << run.err;
        EXPECT_TRUE (contentsOf (database) == before);
    }
}

//==============================================================================
// Killing the analyser at any moment.

namespace
{
// With eight formats this is six full rounds and two more: song-48 and song-49 are the seventh WAV
// and AIFF, and the other formats have six copies each.
constexpr int killFolderFiles = 50;

// The lists run in parallel: entry i of each belongs to files[i], and its format is row i %
// numFormats of the table.
struct KillFolder
{
    FixtureFolder folder;
    juce::Array<juce::File> files;
    std::vector<juce::MemoryBlock> originals;
    std::vector<juce::String> audio;
    std::vector<juce::String> keyTexts;
    // Recorded before the analyser runs, as the mark by which a replaced file is recognised.
    std::vector<ino_t> inodes;
};

// Fifty files: ten copies of one file per format.
void makeKillFolder (KillFolder& k)
{
    const auto bases = makeLibrary (k.folder, 10.0);
    // The untagged keys are read from an analysis run without "--write-tags", so the files are
    // still in their first state when they are copied.
    const auto run = runAnalyser ([&]
                                  { juce::StringArray a { "--json" }; a.addArray (pathsOf (bases)); return a; }());
    ASSERT_EQ (run.status, 0) << run.err;
    const auto results = resultsByFile (run);

    for (int i = 0; i < killFolderFiles; ++i)
    {
        const auto& base = bases[i % bases.size()];
        const auto file = k.folder.file (juce::String::formatted ("song-%02d.", i) + formatCases[i % numFormats].extension);
        ASSERT_TRUE (base.copyFileTo (file));
        k.files.add (file);
        k.originals.push_back (contentsOf (file));
        // This defines a zeroed variable of the system's stat type; the braces are its empty
        // initialiser, not the body of a new type.
        struct stat info
        {
        };
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        k.inodes.push_back (info.st_ino);
        k.audio.push_back (decodedAudioHash (file));
        // The expected text follows from what the analyser found, not from the table, so these
        // tests depend on repeatable results and not on the right key.
        k.keyTexts.push_back (tagText ((int) results.at (base.getFileName())["key"]));
    }

    // The analyser is given the whole folder, so the base files have to go for the counts to come
    // out at exactly fifty.
    for (const auto& base : bases)
        base.deleteFile();
}

// Starts the command, waits for the condition, then kills the process. The condition is polled
// from this process and should return quickly, or the kill comes late.
void killWhen (const juce::StringArray& command, const std::function<bool()>& ready)
{
    // The temporary files are made outside the test's folder, so the analyser does not meet its
    // own output while it reads that folder.
    const auto out = juce::File::createTempFile ("vyr-kill-out");
    const auto err = juce::File::createTempFile ("vyr-kill-err");
    const pid_t pid = spawnProgram (command, out, err);
    ASSERT_GT (pid, 0);

    // Gives up after 60000 polls, at least a minute. The process is then killed as well, and the
    // caller's checks on the progress decide.
    for (int waited = 0; waited < 60000 && ! ready(); ++waited)
        juce::Thread::sleep (1);

    // SIGKILL cannot be caught, so no clean-up code of the analyser runs.
    kill (pid, SIGKILL);
    EXPECT_EQ (waitForExit (pid), -1) << "the analyser finished before it could be killed";
    out.deleteFile();
    err.deleteFile();
}

// A tagged file is a new file under the old name: only its inode is looked at, so that
// watching stays cheap while the analyser runs.
int filesReplaced (const KillFolder& k)
{
    int replaced = 0;
    for (int i = 0; i < k.files.size(); ++i)
    {
        struct stat info
        {
        };
        // A file that cannot be looked at counts as not replaced.
        replaced += stat (k.files[i].getFullPathName().toRawUTF8(), &info) == 0 && info.st_ino != k.inodes[(size_t) i] ? 1 : 0;
    }
    return replaced;
}

// Either exactly as before, or carrying its key and decoding to the same audio.
void expectEachFileUntouchedOrFullyTagged (const KillFolder& k, bool allTagged)
{
    // With allTagged false a mixture is accepted, as after a kill; with true, a file that still
    // has its old bytes is a failure, as after a complete run.
    for (int i = 0; i < k.files.size(); ++i)
    {
        const auto& file = k.files[i];
        SCOPED_TRACE (file.getFileName());
        const bool untouched = contentsOf (file) == k.originals[(size_t) i];
        EXPECT_FALSE (allTagged && untouched);

        if (! untouched)
        {
            EXPECT_EQ (fieldValues (dumpTags (file), formatCases[i % numFormats].keyField), juce::StringArray (k.keyTexts[(size_t) i]));
            EXPECT_EQ (decodedAudioHash (file), k.audio[(size_t) i]);
        }
    }
}

juce::StringArray analyserCommand (const juce::StringArray& options, const KillFolder& k)
{
    // Four jobs let several files be in progress at the moment of the kill.
    juce::StringArray command { VYR_ANALYZE_PATH, "--jobs", "4" };
    command.addArray (options);
    command.add (k.files[0].getParentDirectory().getFullPathName()); // the folder
    return command;
}

// Called again and again while the analyser writes. It opens the file read-only, so it cannot
// create the database, and gives 0 as long as the file or its table is not there.
int databaseRows (const juce::File& database)
{
    sqlite3* db = nullptr;
    int rows = 0;

    if (sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        // Waits up to a second for a lock held by the analyser before the query is given up.
        sqlite3_busy_timeout (db, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2 (db, "SELECT count(*) FROM results", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step (statement) == SQLITE_ROW)
            rows = sqlite3_column_int (statement, 0);
        // Finalizing a null statement does nothing, so this also holds when the query could not be
        // prepared.
        sqlite3_finalize (statement);
    }

    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close (db);
    return rows;
}
} // namespace

TEST (AnalyzeLibrary, KilledWhileTaggingLeavesEveryFileWholeAndTheNextRunFinishes)
{
    KillFolder k;
    makeKillFolder (k);

    killWhen (analyserCommand ({ "--write-tags" }, k), [&]
              { return filesReplaced (k) >= 8; });

    // Counted again after the kill, because more files may have been replaced since the last poll.
    // Fewer than fifty shows that the kill came in time.
    const int taggedBeforeKill = filesReplaced (k);
    EXPECT_LT (taggedBeforeKill, killFolderFiles);
    expectEachFileUntouchedOrFullyTagged (k, false);

    const auto rerun = runProgram (analyserCommand ({ "--write-tags" }, k));
    EXPECT_EQ (rerun.status, 0) << rerun.err;
    expectEachFileUntouchedOrFullyTagged (k, true);
    // Checked only after the second run: the killed one may have left a copy behind, and the next
    // run has to clear it away.
    EXPECT_EQ (copiesLeftIn (k.files[0].getParentDirectory()), 0);
}

TEST (AnalyzeLibrary, KilledDuringADatabaseRunKeepsTheDatabaseAndTheNextRunDoesTheRest)
{
    KillFolder k;
    makeKillFolder (k);
    const auto database = k.folder.file ("library.db");
    const juce::StringArray options { "--json", "--db", database.getFullPathName() };

    killWhen (analyserCommand (options, k), [&]
              { return databaseRows (database) >= 10; });

    // The first use of the database after the kill is an export, which has to succeed on it as it
    // was left.
    const auto rowsBefore = exportedRows (database);
    EXPECT_GE (rowsBefore.size(), 10u);
    EXPECT_LT (rowsBefore.size(), (size_t) killFolderFiles);

    const auto rerun = runProgram (analyserCommand (options, k));
    EXPECT_EQ (rerun.status, 0) << rerun.err;
    // Stored results are printed along with the new ones, so the output is complete although only
    // the remaining files are analysed.
    EXPECT_EQ (rerun.outLines().size(), killFolderFiles);

    const auto rowsAfter = exportedRows (database);
    EXPECT_EQ (rowsAfter.size(), (size_t) killFolderFiles);
    for (const auto& [name, row] : rowsBefore)
        EXPECT_EQ ((juce::int64) rowsAfter.at (name)["analysedAt"], (juce::int64) row["analysedAt"]) << name << " was analysed again";
}

// A result taken from the database is said to be stored, in its line and in the summary,
// apart from files left out on purpose; JSON stays as an analysis prints it.
TEST (AnalyzeLibrary, StoredResultsAreToldApartFromSkippedFiles)
{
    FixtureFolder folder;
    const auto song = folder.file ("song.wav");
    const auto tagged = folder.file ("tagged.wav");
    ASSERT_TRUE (writeCadenceWav (song, 21, 8.0));
    ASSERT_TRUE (writeCadenceWav (tagged, 6, 8.0));
    // The tag gives this file a key before the analyser sees it, which is what makes
    // "--skip-tagged" leave it out below.
    ASSERT_TRUE (prepareTags (tagged, { "--key", "11B" }));
    const auto database = folder.file ("library.db").getFullPathName();
    const juce::StringArray plain { "--summary", "--db", database, song.getFullPathName() };

    const auto first = runAnalyser (plain);
    ASSERT_EQ (first.status, 0) << first.err;
    ASSERT_EQ (first.outLines().size(), 1) << first.out;
    EXPECT_FALSE (first.outLines()[0].endsWith ("; stored")) << first.out;
    EXPECT_EQ (first.err, "vyr-key-analyze: 1 analysed, 0 stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed\n");

    const auto second = runAnalyser (plain);
    ASSERT_EQ (second.status, 0) << second.err;
    // The stored line must repeat the first one exactly, with the mark at its end as the only
    // difference.
    EXPECT_EQ (second.outLines(), juce::StringArray (first.outLines()[0] + "; stored"));
    EXPECT_EQ (second.err, "vyr-key-analyze: 0 analysed, 1 stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed\n");

    const auto fresh = runAnalyser ({ "--json", song.getFullPathName() });
    const auto stored = runAnalyser ({ "--json", "--db", database, song.getFullPathName() });
    // One output comes from an analysis without a database and the other from a stored row, and
    // they must agree byte for byte.
    EXPECT_EQ (stored.out, fresh.out);

    // Neither file is analysed here, but for different reasons, and the summary has to count them
    // apart: 1 stored, 1 skipped.
    const auto skipping = runAnalyser ({ "--summary", "--skip-tagged", "--db", database, song.getFullPathName(), tagged.getFullPathName() });
    ASSERT_EQ (skipping.status, 0) << skipping.err;
    EXPECT_EQ (skipping.err, "vyr-key-analyze: " + tagged.getFullPathName().toStdString() + ": skipped: it already has a key tag\n"
                                                                                            "vyr-key-analyze: 0 analysed, 1 stored, 1 skipped, 0 tagged, 0 untaggable, 0 failed\n");
}

// Before the first run there is nothing to export: the line says how to make the database,
// and no file is made.
TEST (AnalyzeLibrary, ExportingAMissingDatabaseSaysThatARunCreatesIt)
{
    FixtureFolder folder;
    const auto database = folder.file ("fresh.db");

    for (const auto* format : { "csv", "json" })
    {
        const auto run = runAnalyser ({ "--db", database.getFullPathName(), "--export", format });
        EXPECT_EQ (run.status, 1) << format;
        EXPECT_EQ (run.out, "") << format;
        const auto name = database.getFullPathName().toStdString();
        EXPECT_EQ (run.err, "vyr-key-analyze: " + name + ": does not exist; a run with --db " + name + " creates it\n");
        // Checked within the loop, so the second format also starts without a database.
        EXPECT_FALSE (database.exists());
    }
}

// A run prints a path as it was given; the database keeps each file's absolute path, and the
// export prints that: the rows of a run given absolute paths, with the row's own columns.
TEST (AnalyzeLibrary, ExportPrintsTheRowsOfARunGivenAbsolutePaths)
{
    FixtureFolder folder;
    const auto song = folder.file ("song.wav");
    ASSERT_TRUE (writeCadenceWav (song, 21, 8.0));
    const auto database = folder.file ("library.db").getFullPathName();

    // The shell takes the folder as $0, the analyser as $1 and the database as $2, so the paths
    // need no escaping in the script. With exec the analyser takes the shell's place and its exit
    // status is the one returned.
    const auto relative = runProgram (std::vector<std::string> { "/bin/sh", "-c", "cd \"$0\" && exec \"$1\" --csv --db \"$2\" song.wav", folder.path().getFullPathName().toStdString(), VYR_ANALYZE_PATH, database.toStdString() });
    ASSERT_EQ (relative.status, 0) << relative.err;
    ASSERT_EQ (relative.outLines().size(), 2) << relative.out;
    EXPECT_TRUE (relative.outLines()[1].startsWith ("song.wav,")) << relative.out;

    const auto absolute = runAnalyser ({ "--csv", "--db", database, song.getFullPathName() });
    ASSERT_EQ (absolute.outLines().size(), 2) << absolute.out;
    const auto exported = runAnalyser ({ "--db", database, "--export", "csv" });
    ASSERT_EQ (exported.status, 0) << exported.err;
    // A header and one row after two runs: the relative and the absolute path led to the same row.
    ASSERT_EQ (exported.outLines().size(), 2) << exported.out;
    EXPECT_EQ (exported.outLines()[0], absolute.outLines()[0] + ",profile,engineVersion");
    EXPECT_TRUE (exported.outLines()[1].startsWith (absolute.outLines()[1] + ",refined,")) << exported.out << absolute.out;
}
