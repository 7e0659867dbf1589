/*
 * Exercises the results store against real files in a temporary folder: rows go in through
 * ResultDatabase or DatabaseWriter, the handle is closed, and the file is read back through a new
 * one. Small helpers build rows, open files and run raw SQL, so a test can also prepare files that
 * must be refused. Further tests cover locking between connections and the content fingerprint of
 * audio files. A database handle holds its file while it lives, so the scopes and resets in the
 * tests are part of what they check.
 */
#include "analyzer/db/ResultDatabase.h"
#include "AudioFixtures.h"
#include "analyzer/db/DatabaseWriter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

namespace
{
// Just the path, profile and key vary, so calling this twice with the same arguments gives rows
// that must agree field by field. The JSON follows the key: key 21 gives {"key":21}.
StoredResult makeRow (const std::string& path, const std::string& profile, int key)
{
    StoredResult row;
    row.path = path;
    row.profile = profile;
    // The middle number is above 2^53 and odd, so it would lose its last digits if it were ever
    // stored or read as a double.
    row.fingerprint = { 1234567, 1700000000123456789, "00112233aabbccdd" };
    row.engineVersion = "1.0.0";
    row.source = "auto";
    // This and the other fractional values (124.5, 0.75) are exact in binary, which lets the tests
    // compare them with EXPECT_EQ instead of a tolerance.
    row.durationSeconds = 183.25;
    row.key = key;
    row.bpm = 124.5;
    row.certainty = 0.75;
    row.confirmed = true;
    row.resultJson = "{\"key\":" + std::to_string (key) + "}";
    row.analysedAtMs = 1700000000123;
    return row;
}

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Opens with the create flag off, so a missing file is a failure and not an empty result. It uses
// EXPECT because gtest's ASSERT macros need a function returning void; after a failure the caller
// still gets a vector and must check its size.
std::vector<StoredResult> loadAll (const juce::File& file)
{
    std::string error;
    auto database = ResultDatabase::open (pathOf (file), false, error);
    std::vector<StoredResult> rows;
    EXPECT_TRUE (database != nullptr && database->loadAll (rows, error)) << error;
    return rows;
}

// Goes to SQLite directly, past ResultDatabase and its checks. sqlite3_open creates a missing
// file, which the "other program" case relies on.
void runSql (const juce::File& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (pathOf (file).c_str(), &db), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (db);
    sqlite3_close (db);
}

// Stores the rows in one storeAll call. Paths are distinct, so none replaces another, while keys
// wrap at 24: track-23 has key 23 and track-24 has key 0. The handle is gone on return, so callers
// may then alter the file.
void createWithRows (const juce::File& file, int count)
{
    std::string error;
    auto database = ResultDatabase::open (pathOf (file), true, error);
    ASSERT_NE (database, nullptr) << error;
    std::vector<StoredResult> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back (makeRow ("/music/track-" + std::to_string (i) + ".mp3", "classic", i % 24));
    ASSERT_TRUE (database->storeAll (rows, error)) << error;
}
} // namespace

TEST (ResultDatabase, StoresAndReplacesOneRowPerFileAndProfile)
{
    FixtureFolder folder;
    const auto file = folder.file ("results.db");
    std::string error;

    {
        // The inner scope closes this handle before loadAll opens the file again, so the checks
        // below see what reached the file.
        auto database = ResultDatabase::open (pathOf (file), true, error);
        ASSERT_NE (database, nullptr) << error;
        // The comma, quotes and UTF-8 bytes in the path would show up any mistake in quoting or
        // text encoding on the way in or out.
        auto odd = makeRow ("/music/caf\xc3\xa9, \"live\".flac", "classic", 21);
        ASSERT_TRUE (database->storeAll ({ odd, makeRow (odd.path, "refined", 0) }, error)) << error;

        // Same path and profile as the first row but another key and size: three rows are stored
        // in total and two must remain.
        auto replaced = odd;
        replaced.key = 9;
        replaced.fingerprint.size = 99;
        ASSERT_TRUE (database->storeAll ({ replaced }, error)) << error;
    }

    const auto rows = loadAll (file);
    // Asserted rather than expected, because the lines below index both rows.
    ASSERT_EQ (rows.size(), 2u);
    // The classic row was written last yet must still come first, so the order cannot depend on
    // the latest write.
    EXPECT_EQ (rows[0].profile, "classic");
    EXPECT_EQ (rows[1].profile, "refined");
    EXPECT_EQ (rows[0].key, 9);
    EXPECT_EQ (rows[0].fingerprint.size, 99);
    EXPECT_EQ (rows[1].key, 0);

    // Built with the same arguments as the stored refined row, so it also shows that replacing the
    // classic row left its neighbour alone.
    const auto expected = makeRow ("/music/caf\xc3\xa9, \"live\".flac", "refined", 0);
    const auto& got = rows[1];
    EXPECT_EQ (got.path, expected.path);
    EXPECT_TRUE (got.fingerprint == expected.fingerprint);
    EXPECT_EQ (got.engineVersion, expected.engineVersion);
    EXPECT_EQ (got.source, expected.source);
    EXPECT_EQ (got.durationSeconds, expected.durationSeconds);
    EXPECT_EQ (got.bpm, expected.bpm);
    EXPECT_EQ (got.certainty, expected.certainty);
    EXPECT_EQ (got.confirmed, expected.confirmed);
    EXPECT_EQ (got.resultJson, expected.resultJson);
    EXPECT_EQ (got.analysedAtMs, expected.analysedAtMs);
}

// Each path combines thread and index, such as "/music/2-17", so no post replaces another and a
// lost one shows as a count below 200.
TEST (ResultDatabase, OneWriterThreadStoresRowsPostedFromManyThreads)
{
    FixtureFolder folder;
    const auto file = folder.file ("results.db");
    std::string error;

    {
        auto database = ResultDatabase::open (pathOf (file), true, error);
        ASSERT_NE (database, nullptr) << error;
        // Declared after the database it refers to, so it is destroyed first.
        DatabaseWriter writer (*database);
        std::vector<std::thread> workers;

        // The thread number is captured by value, since the loop variable changes while the
        // workers run.
        for (int t = 0; t < 4; ++t)
            workers.emplace_back ([&writer, t]
                                  {
                                      for (int i = 0; i < 50; ++i)
                                          writer.post (makeRow ("/music/" + std::to_string (t) + "-" + std::to_string (i), "classic", i % 24)); });

        // All posts must be over before finish is called. Joining first also means a failing
        // assertion below cannot destroy a running std::thread, which would end the process.
        for (auto& worker : workers)
            worker.join();

        ASSERT_TRUE (writer.finish (error)) << error;
    }

    EXPECT_EQ (loadAll (file).size(), 200u);

    // WAL mode is recorded in the database file itself, so a plain connection that sets nothing
    // still reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (pathOf (file).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (db, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ (sqlite3_step (statement), SQLITE_ROW);
    // The text belongs to the statement, so it has to be compared before sqlite3_finalize.
    EXPECT_STREQ (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0)), "wal");
    sqlite3_finalize (statement);
    sqlite3_close (db);
}

// A file that is not this analyser's database in this version is refused, byte for byte
// untouched; an empty file may become one.
TEST (ResultDatabase, RefusesOtherSchemasOtherProgramsAndDamageWithoutTouchingThem)
{
    // Each case writes a file with make; reason is a part of the message that open must give, not
    // the whole of it.
    const struct
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* reason;
    } cases[] = {
        { "not a database", [] (const juce::File& f)
          { f.replaceWithText (juce::String::repeatedString ("this is a playlist, not a database\n", 200)); },
          "is not a results database or is damaged" },
        { "other version", [] (const juce::File& f)
          {
              // Starts from a valid database with rows, so the version number is the sole ground
              // for refusal.
              createWithRows (f, 3);
              runSql (f, "PRAGMA user_version = 2");
          },
          "has schema version 2; this analyser reads version 1" },
        { "other program", [] (const juce::File& f)
          { runSql (f, "CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('x');"); },
          "is not a results database of vyr-key-analyze" },
        { "damaged pages", [] (const juce::File& f)
          {
              createWithRows (f, 400);
              juce::MemoryBlock data;
              f.loadFileAsData (data);
              // Keeps the overwriting loop below inside the buffer; 400 rows are there to make the
              // file large enough.
              ASSERT_GT (data.getSize(), 4u * 4096u);
              // Overwrites bytes 8192 to 16383 and leaves the start of the file intact, so the
              // SQLite header still looks right and the damage has to be found further in.
              for (size_t i = 2 * 4096; i < 4 * 4096; ++i)
                  static_cast<char*> (data.getData())[i] = (char) 0x5a;
              f.replaceWithData (data.getData(), data.getSize());
          },
          "damaged" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureFolder folder;
        const auto file = folder.file ("results.db");
        c.make (file);
        // Read after the case has prepared the file, so the comparison covers what open does and
        // nothing else.
        juce::MemoryBlock before;
        file.loadFileAsData (before);

        std::string error;
        EXPECT_EQ (ResultDatabase::open (pathOf (file), true, error), nullptr);
        EXPECT_NE (error.find (c.reason), std::string::npos) << error;

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_TRUE (after == before);
    }

    // With the create flag off, an existing file of zero bytes is still accepted while a missing
    // one is not.
    FixtureFolder folder;
    const auto empty = folder.file ("empty.db");
    ASSERT_TRUE (empty.create());
    std::string error;
    EXPECT_NE (ResultDatabase::open (pathOf (empty), false, error), nullptr) << error;
    EXPECT_EQ (ResultDatabase::open (pathOf (folder.file ("missing.db")), false, error), nullptr);
}

TEST (FileFingerprint, ChangesWithTheFirstOrLastMegabyteOrTheSize)
{
    FixtureFolder folder;
    const auto file = folder.file ("big.bin");
    // Three zero-filled megabytes, so the first and the last megabyte do not overlap.
    juce::MemoryBlock data (3 * 1024 * 1024, true);
    const auto write = [&]
    { return file.replaceWithData (data.getData(), data.getSize()); };
    // Reads the file anew on each call, so write must come before it for a change in the buffer to
    // count.
    const auto fingerprint = [&]
    {
        FileFingerprint result;
        std::string error;
        EXPECT_TRUE (fingerprintFile (pathOf (file), result, error)) << error;
        return result;
    };

    ASSERT_TRUE (write());
    const auto original = fingerprint();
    EXPECT_EQ (original.size, 3 * 1024 * 1024);

    auto* bytes = static_cast<char*> (data.getData());
    bytes[100] = 1; // inside the first megabyte
    ASSERT_TRUE (write());
    const auto headChanged = fingerprint();
    EXPECT_NE (headChanged.hash, original.hash);

    // Undoes the first change, so the file differs from the original at the tail alone: offset
    // 3145628, past the last megabyte's start at 2097152.
    bytes[100] = 0;
    bytes[data.getSize() - 100] = 1; // inside the last megabyte
    ASSERT_TRUE (write());
    EXPECT_NE (fingerprint().hash, original.hash);
    // Both variants hold a single 1 among zeros, so the hash must also depend on where the changed
    // byte lies.
    EXPECT_NE (fingerprint().hash, headChanged.hash);

    bytes[data.getSize() - 100] = 0;
    ASSERT_TRUE (write());
    // The same bytes give the same hash again although the file was rewritten in between, so the
    // hash cannot depend on the time of writing.
    EXPECT_EQ (fingerprint().hash, original.hash);
}

// Another connection (a second run, a program reading the results) holding the file for a
// moment, while a new database is set up in it: opening waits for it instead of failing.
TEST (ResultDatabase, SettingUpWaitsForAnotherConnectionToLetGo)
{
    // BEGIN alone takes no lock; the SELECT makes the first hold a shared one, which blocks
    // writers. The second hold is exclusive and, in a file not yet in WAL mode, keeps readers out
    // too.
    const char* holds[] = { "BEGIN; SELECT count(*) FROM sqlite_master;", "BEGIN EXCLUSIVE;" };

    for (const char* hold : holds)
    {
        SCOPED_TRACE (hold);
        FixtureFolder folder;
        const auto file = folder.file ("library.db");
        ASSERT_TRUE (file.create().wasOk());

        sqlite3* other = nullptr;
        ASSERT_EQ (sqlite3_open (pathOf (file).c_str(), &other), SQLITE_OK);
        ASSERT_EQ (sqlite3_exec (other, hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (other);

        // Releases the hold after 300 ms, while the open below is expected to be waiting.
        std::thread letGo ([other]
                           {
                               std::this_thread::sleep_for (std::chrono::milliseconds (300));
                               sqlite3_exec (other, "COMMIT", nullptr, nullptr, nullptr); });

        std::string error;
        const auto database = ResultDatabase::open (pathOf (file), true, error);
        // Joined before the connection is closed, because the thread still uses it, and before the
        // assertion, which could otherwise return with the thread unjoined.
        letGo.join();
        sqlite3_close (other);
        ASSERT_NE (database, nullptr) << error;

        // Storing a row shows that the set-up was completed and not merely that a handle came
        // back.
        std::vector<StoredResult> rows { makeRow ("/music/a.flac", "classic", 3) };
        EXPECT_TRUE (database->storeAll (rows, error)) << error;
    }
}

// A run holds its database to itself: a second one says so at once instead of analysing
// beside it, in the same process as in another.
TEST (ResultDatabase, ASecondRunOnADatabaseInUseIsToldAtOnce)
{
    FixtureFolder folder;
    const auto file = folder.file ("library.db");
    std::string error;
    auto first = ResultDatabase::open (pathOf (file), true, error);
    ASSERT_NE (first, nullptr) << error;

    // The 5000 ms bound below separates a refusal from a wait for the lock to clear; the first
    // handle stays open throughout, so waiting could not succeed.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (ResultDatabase::open (pathOf (file), true, error), nullptr);
    EXPECT_EQ (error, "is in use by another run of vyr-key-analyze; run again once it has finished");
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "it waited for the other run";

    // Reading for an export goes on beside the run.
    auto reader = ResultDatabase::openToRead (pathOf (file), error);
    ASSERT_NE (reader, nullptr) << error;

    // Gives up the first run's hold. The reader is still open here, so this also shows that a
    // reader does not keep a new run out.
    first.reset();
    EXPECT_NE (ResultDatabase::open (pathOf (file), true, error), nullptr) << error;
}
