#include "AudioFixtures.h"
#include "SmallDisk.h"
#include "analyzer/db/ResultDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>

namespace
{
std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

void runSql (const juce::File& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (pathOf (file).c_str(), &db), SQLITE_OK);
    EXPECT_EQ (sqlite3_exec (db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (db);
    sqlite3_close (db);
}

// A folder of short files and a database that holds their results.
struct AnalysedLibrary
{
    explicit AnalysedLibrary (int count = 3)
    {
        music.createDirectory();
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE (writeCadenceFile (music.getChildFile ("track" + juce::String (i) + ".wav"), 1.0));
    }

    ProgramRun analyse (const juce::StringArray& options = {}) const
    {
        juce::StringArray arguments { "--db", database.getFullPathName() };
        arguments.addArray (options);
        arguments.add (music.getFullPathName());
        return runAnalyser (arguments);
    }

    FixtureFolder folder;
    const juce::File music = folder.file ("music");
    const juce::File database = folder.file ("library.db");
};
} // namespace

// Exporting reads only: an empty file gets no schema and nothing beside it (a full or
// read-only disk is below).
TEST (ResultDatabaseDisk, ExportOnlyReads)
{
    AnalysedLibrary library;
    ASSERT_EQ (library.analyse().status, 0);
    const auto empty = library.folder.file ("empty.db");
    ASSERT_TRUE (empty.create().wasOk());
    const auto emptyExport = runAnalyser ({ "--db", empty.getFullPathName(), "--export", "json" });
    EXPECT_EQ (emptyExport.status, 0) << emptyExport.err;
    EXPECT_EQ (emptyExport.out, "");
    EXPECT_EQ (empty.getSize(), 0);

    EXPECT_EQ (namesIn (library.folder.path()).joinIntoString (" "), "empty.db library.db music");
}

// An intact database on a full or read-only disk is said to be there, not damaged, and left
// as it was with nothing beside it; a new one that cannot be set up leaves no file.
TEST (ResultDatabaseDisk, AFullOrReadOnlyDiskIsSaidToBeSo)
{
    AnalysedLibrary library;
    ASSERT_EQ (library.analyse().status, 0);
    const auto disk = library.folder.file ("disk");
    ASSERT_TRUE (disk.createDirectory().wasOk());

    // The script copies the database onto the small disk, fills or freezes the disk, runs
    // the analyser on the database named, then checks the copy is unchanged and prints what
    // the disk holds besides.
    const auto runOn = [&] (const char* makeDisk, const char* name)
    {
        const auto script = std::string ("cp \"$1\" \"$0/library.db\" || exit 97\n") + makeDisk + "\"$2\" --db \"$0/" + name
                            + "\" \"$3\"\nstatus=$?\n"
                              "[ ! -e \"$0/library.db\" ] || cmp -s \"$1\" \"$0/library.db\" || echo changed\n"
                              "ls \"$0\"\nexit $status\n";
        return runOnSmallDisk (disk, 256, script, { pathOf (library.database), VYR_ANALYZE_PATH, pathOf (library.music.getChildFile ("track0.wav")) });
    };

    const auto frozen = "mount -o remount,ro \"$0\" || exit 97\n";
    const auto prefix = "vyr-key-analyze: " + disk.getFullPathName();
    const struct
    {
        const char* name;
        const char* makeDisk;
        const char* database;
        juce::String error;
        juce::String listing;
    } cases[] = {
        { "intact on a full disk", fillTheDisk, "library.db", prefix + "/library.db: cannot be read (the disk is full); it was left unchanged\n", "filler\nlibrary.db\n" },
        { "new on a full disk", fillTheDisk, "new.db", prefix + "/new.db: cannot be set up (the disk is full); the new file was removed\n", "filler\nlibrary.db\n" },
        { "intact on a read-only disk", frozen, "library.db", prefix + "/library.db: cannot be written (the file system is read-only); it was left unchanged\n", "library.db\n" },
        { "new on a read-only disk", frozen, "new.db", prefix + "/new.db: cannot be created (the file system is read-only)\n", "library.db\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runOn (c.makeDisk, c.database);
        ASSERT_NE (run.status, 97) << run.err;
        EXPECT_EQ (run.status, 1);
        EXPECT_EQ (juce::String (run.err), c.error);
        EXPECT_EQ (juce::String (run.out), c.listing);
    }

    // Reading it for an export needs nothing written, on either disk.
    const auto direct = runAnalyser ({ "--db", library.database.getFullPathName(), "--export", "csv" });
    ASSERT_EQ (direct.outLines().size(), 4) << direct.err;

    for (const auto* makeDisk : { fillTheDisk, frozen })
    {
        const auto script = std::string ("cp \"$1\" \"$0/library.db\" || exit 97\n") + makeDisk + "exec \"$2\" --db \"$0/library.db\" --export csv\n";
        const auto run = runOnSmallDisk (disk, 256, script, { pathOf (library.database), VYR_ANALYZE_PATH });
        EXPECT_EQ (run.status, 0) << run.err;
        EXPECT_EQ (run.out, direct.out);
    }
}

// Two runs started together, on a new database and on one that holds every file: one of
// them works, the other one (when the first still holds the database) says so and changes
// nothing. No schema is made twice, no write fails, and the next run finds every result.
TEST (ResultDatabaseDisk, TwoRunsStartedTogetherNeverFailAWriteOrLeaveStaleRows)
{
    AnalysedLibrary library (24);

    for (const bool existing : { false, true })
    {
        SCOPED_TRACE (existing ? "existing database" : "new database");

        if (existing)
            for (const auto& entry : juce::RangedDirectoryIterator (library.music, false, "*.wav"))
                entry.getFile().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

        juce::StringArray command { VYR_ANALYZE_PATH, "--write-tags", "--db", library.database.getFullPathName(), library.music.getFullPathName() };
        pid_t pids[2];
        juce::File outs[2], errs[2];

        for (int i = 0; i < 2; ++i)
        {
            outs[i] = library.folder.file ("out" + juce::String (i));
            errs[i] = library.folder.file ("err" + juce::String (i));
            pids[i] = spawnProgram (command, outs[i], errs[i]);
        }

        int worked = 0;

        for (int i = 0; i < 2; ++i)
        {
            const int status = waitForExit (pids[i], 300.0);
            const auto err = errs[i].loadFileAsString();
            EXPECT_FALSE (err.contains ("already exists") || err.contains ("locked")) << err;

            if (status == 0)
                ++worked;
            else
            {
                EXPECT_EQ (status, 1);
                EXPECT_EQ (err, "vyr-key-analyze: " + library.database.getFullPathName() + ": is in use by another run of vyr-key-analyze; run again once it has finished\n");
                EXPECT_EQ (outs[i].getSize(), 0);
            }
        }

        EXPECT_GE (worked, 1);

        const auto next = library.analyse ({ "--summary" });
        EXPECT_EQ (next.status, 0) << next.err;
        EXPECT_TRUE (juce::String (next.err).contains ("0 analysed, 24 stored, 0 skipped")) << next.err;
    }
}

// Stored rows an analysis could not have given (edited, or damaged) are not used: their
// files are analysed again and their rows replaced, said once; an export leaves them out.
TEST (ResultDatabaseDisk, StoredRowsOutOfRangeAreAnalysedAgain)
{
    AnalysedLibrary library (2);
    ASSERT_EQ (library.analyse().status, 0);
    const auto firstFile = library.music.getChildFile ("track0.wav").getFullPathName().toStdString();
    const auto where = " WHERE path = '" + firstFile + "'";

    const struct
    {
        const char* name;
        std::string edit;
    } cases[] = {
        { "key", "UPDATE results SET key = 99" + where },
        { "duration", "UPDATE results SET duration_seconds = -12.5" + where },
        { "certainty", "UPDATE results SET certainty = 7" + where },
        { "tempo", "UPDATE results SET bpm = -5" + where },
        { "key in the result", "UPDATE results SET result = replace (result, '\"key\":', '\"key\":99') " + where },
        { "certainty in the result", "UPDATE results SET result = replace (result, '\"certainty\":', '\"certainty\":7') " + where },
    };

    const auto prefix = "vyr-key-analyze: " + library.database.getFullPathName() + ": 1 stored results ";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        runSql (library.database, c.edit);

        const auto exported = runAnalyser ({ "--db", library.database.getFullPathName(), "--export", "csv" });
        EXPECT_EQ (exported.status, 1);
        EXPECT_EQ (juce::String (exported.err), prefix + "could not be read or hold values out of range; they were left out\n");
        ASSERT_EQ (exported.outLines().size(), 2);
        EXPECT_FALSE (exported.outLines()[1].startsWith (juce::String (firstFile) + ","));

        const auto run = library.analyse ({ "--json", "--summary" });
        EXPECT_EQ (run.status, 0);
        EXPECT_EQ (juce::String (run.err), prefix + "hold values out of range or cannot be read; their files are analysed again\n"
                                                    "vyr-key-analyze: 1 analysed, 1 stored, 0 skipped, 0 tagged, 0 untaggable, 0 failed\n");

        for (const auto& line : run.outLines())
        {
            const auto result = juce::JSON::parse (line);
            EXPECT_TRUE ((int) result["key"] >= -1 && (int) result["key"] < 24) << line;
            EXPECT_GE ((double) result["durationSeconds"], 0.0) << line;
            EXPECT_LE ((double) result["certainty"], 1.0) << line;
        }

        EXPECT_EQ (runAnalyser ({ "--db", library.database.getFullPathName(), "--export", "csv" }).status, 0);
    }
}
