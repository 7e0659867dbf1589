/*
 * Decides whether a file may be used as the results database, then moves rows between its single
 * table and StoredResult. For a run, open() takes the run lock, and openLocked() inspects the file
 * through a read-only connection before a writable one sets it up or switches it to WAL.
 * openToRead() takes no run lock and can try a second time with the file declared immutable. On
 * both paths the error text is built up in pieces that follow the file's name, and companion files
 * made by a failed attempt are removed.
 */
#include "analyzer/db/ResultDatabase.h"

#include "analyzer/db/ResultRanges.h"
#include "analyzer/platform/FileLock.h"
#include "analyzer/platform/FileStatus.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{
// "VYRK": marks the file as this analyser's, so another program's database is never used.
constexpr int applicationId = 0x5659524b;

// A path has one row for each profile. Columns are named again in loadAll() and storeAll(), where
// the numbers of the columns and parameters must match; a change here also needs a new
// schemaVersion, since IF NOT EXISTS leaves an existing table as it is.
const char* const createSchema = R"sql(
CREATE TABLE IF NOT EXISTS results (
    path TEXT NOT NULL,
    profile TEXT NOT NULL,
    size INTEGER NOT NULL,
    mtime_ns INTEGER NOT NULL,
    hash TEXT NOT NULL,
    engine_version TEXT NOT NULL,
    source TEXT NOT NULL,
    duration_seconds REAL NOT NULL,
    key INTEGER NOT NULL,
    bpm REAL NOT NULL,
    certainty REAL NOT NULL,
    confirmed INTEGER NOT NULL,
    result TEXT NOT NULL,
    analysed_at INTEGER NOT NULL,
    PRIMARY KEY (path, profile)
) WITHOUT ROWID;
)sql";

// Owns one prepared statement and finalizes it on every way out of a scope. A failed prepare
// leaves it null, so ok() must be asked before stepping or binding; finalizing null does nothing.
class Statement
{
public:
    Statement (sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
    }
    ~Statement() { sqlite3_finalize (statement); }
    Statement (const Statement&) = delete;
    Statement& operator= (const Statement&) = delete;

    bool ok() const noexcept { return statement != nullptr; }
    sqlite3_stmt* get() const noexcept { return statement; }

    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    void bind (int index, const std::string& text) { sqlite3_bind_text (statement, index, text.data(), (int) text.size(), SQLITE_TRANSIENT); }
    void bind (int index, std::int64_t value) { sqlite3_bind_int64 (statement, index, value); }
    // SQLite turns NaN into NULL, which the NOT NULL columns would reject, failing the whole
    // batch; a value that is not finite is stored as 0.
    void bind (int index, double value) { sqlite3_bind_double (statement, index, std::isfinite (value) ? value : 0.0); }

    std::string text (int column) const
    {
        // The text is fetched before its byte count, because fetching may convert the value and so
        // change its length. NULL becomes an empty string.
        const auto* data = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
        return data == nullptr ? std::string() : std::string (data, (size_t) sqlite3_column_bytes (statement, column));
    }
    std::int64_t integer (int column) const { return sqlite3_column_int64 (statement, column); }
    double real (int column) const { return sqlite3_column_double (statement, column); }

private:
    sqlite3_stmt* statement = nullptr;
};

std::string sqliteError (sqlite3* db)
{
    return db == nullptr ? std::string ("out of memory") : std::string (sqlite3_errmsg (db));
}

// What a failed system call means for the database file, in the user's words.
std::string reasonOfErrno (int failure)
{
    switch (failure)
    {
        case ENOSPC:
            return "the disk is full";
        case EROFS:
            return "the file system is read-only";
        default:
            return std::strerror (failure);
    }
}

bool isFullDisk (sqlite3* db)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff gives 10, SQLITE_IOERR.
    const int code = sqlite3_extended_errcode (db) & 0xff;
#ifdef _WIN32
    return code == SQLITE_FULL; // SQLite itself maps Windows' disk-full errors to it
#else
    return code == SQLITE_FULL || (code == SQLITE_IOERR && sqlite3_system_errno (db) == ENOSPC);
#endif
}

bool isDamage (sqlite3* db)
{
    const int code = sqlite3_extended_errcode (db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Why the last call on the connection failed: a full or read-only disk said as such, so an
// intact database is never called damaged for it.
std::string failureOf (sqlite3* db)
{
    if (db == nullptr)
        return "out of memory";

    if (isFullDisk (db))
        return reasonOfErrno (ENOSPC);

#ifndef _WIN32
    if (sqlite3_system_errno (db) == EROFS)
        return reasonOfErrno (EROFS);
#endif

    return sqliteError (db);
}

bool execute (sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;

    if (sqlite3_exec (db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;

    // A full disk takes precedence over SQLite's own message, which would speak only of an I/O
    // error. The message is allocated by SQLite and must go back through sqlite3_free, which
    // accepts null.
    error = isFullDisk (db) || message == nullptr ? failureOf (db) : std::string (message);
    sqlite3_free (message);
    return false;
}

// Reads the first column of the first row. The value is left alone on failure, and a query that
// gives no row counts as one.
bool queryInteger (sqlite3* db, const char* sql, std::int64_t& value)
{
    Statement statement (db, sql);

    if (! statement.ok() || sqlite3_step (statement.get()) != SQLITE_ROW)
        return false;

    value = statement.integer (0);
    return true;
}

bool queryText (sqlite3* db, const char* sql, std::string& value)
{
    Statement statement (db, sql);

    if (! statement.ok() || sqlite3_step (statement.get()) != SQLITE_ROW)
        return false;

    value = statement.text (0);
    return true;
}

// How long a connection waits for another one (a second run, a program reading the
// results) to let go of the file, instead of failing at once.
constexpr int busyWaitMs = 10000;

// Closes the connection on early returns. A failed sqlite3_open_v2 usually still hands back a
// handle, which holds the error text and has to be closed as well. release() passes ownership on
// and leaves null, which closing ignores.
struct Connection
{
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close (db); }
    sqlite3* release()
    {
        auto* released = db;
        db = nullptr;
        return released;
    }
};

enum class Contents
{
    empty, // a new or zero-length file: ours to set up
    ours,
    refused
};

// Reads, without writing anything, whether the connection's file is a database of ours in
// this version.
Contents inspectContents (sqlite3* db, std::string& error)
{
    std::int64_t id = 0, version = 0, tables = 0;

    // The chain stops at the first query that fails, so the connection's error state still
    // describes that failure when the message is made.
    if (! queryInteger (db, "PRAGMA application_id", id) || ! queryInteger (db, "PRAGMA user_version", version)
        || ! queryInteger (db, "SELECT count(*) FROM sqlite_master", tables))
    {
        error = isDamage (db) ? "is not a results database or is damaged (" + sqliteError (db) + ")"
                              : "cannot be read (" + failureOf (db) + ")";
        return Contents::refused;
    }

    // All three must be zero. A foreign database with both numbers at 0 but one table is not
    // empty, and the id test below refuses it.
    if (id == 0 && version == 0 && tables == 0)
        return Contents::empty;

    if (id != applicationId)
    {
        error = "is not a results database of vyr-key-analyze";
        return Contents::refused;
    }

    // Older and newer versions are both refused; there is no migration.
    if (version != ResultDatabase::schemaVersion)
    {
        error = "has schema version " + std::to_string (version) + "; this analyser reads version "
                + std::to_string (ResultDatabase::schemaVersion);
        return Contents::refused;
    }

    std::string check;

    // quick_check answers "ok" or describes a problem as text. An empty answer means the query
    // itself failed, so the connection's error then decides between damaged and unreadable.
    if (! queryText (db, "PRAGMA quick_check", check) || check != "ok")
    {
        error = check.empty() && ! isDamage (db) ? "cannot be read (" + failureOf (db) + ")"
                                                 : "is damaged (" + (check.empty() ? sqliteError (db) : check) + ")";
        return Contents::refused;
    }

    return Contents::ours;
}

// Uses a connection of its own, opened read-only and closed on return, so a file that turns out to
// be refused has not been opened for writing by SQLite.
Contents inspect (const std::string& file, std::string& error)
{
    Connection connection;

    if (sqlite3_open_v2 (file.c_str(), &connection.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        error = "cannot be opened (" + failureOf (connection.db) + ")";
        return Contents::refused;
    }

    sqlite3_busy_timeout (connection.db, busyWaitMs);
    return inspectContents (connection.db, error);
}

// Sets up an empty file, deciding inside the write transaction, so that a second program
// doing the same at the same moment finds the schema made and uses it.
bool setUp (sqlite3* db, std::string& error)
{
    // IMMEDIATE takes the write lock at once, waiting up to busyWaitMs for another writer. What is
    // inspected next therefore cannot change before the commit.
    if (! execute (db, "BEGIN IMMEDIATE", error))
        return false;

    const auto contents = inspectContents (db, error);
    const auto pragmas = "PRAGMA application_id = " + std::to_string (applicationId) + "; PRAGMA user_version = "
                         + std::to_string (ResultDatabase::schemaVersion) + ";";
    // Finding the file already ours is a success: another program set it up between the first
    // inspection and this lock. Schema, id and version are committed together, so a rollback
    // leaves none of them behind.
    const bool ok = contents == Contents::ours
                    || (contents == Contents::empty && execute (db, createSchema, error) && execute (db, pragmas.c_str(), error));

    if (ok && execute (db, "COMMIT", error))
        return true;

    std::string ignored;
    execute (db, "ROLLBACK", ignored);
    return false;
}

bool configure (sqlite3* db, std::string& error)
{
    std::string mode;

    if (! queryText (db, "PRAGMA journal_mode = WAL", mode) || mode != "wal")
    {
        error = "cannot be switched to WAL mode (" + failureOf (db) + ")";
        return false;
    }

    // With WAL, NORMAL syncs at checkpoints and not at each commit: a power cut may lose the
    // latest commits but does not corrupt the database.
    return execute (db, "PRAGMA synchronous = NORMAL", error);
}

// The byte whose lock marks the file as in use by a run: far beyond any database's end, and
// apart from the bytes SQLite locks.
constexpr std::int64_t runLockByte = std::int64_t (1) << 62;

// Sets regular only when the file's status could be read; callers start it at false.
bool fileExists (const std::string& file, bool& regular)
{
    FileStatus info;

    if (statusOfPath (file, info) != 0)
        return false;

    regular = info.kind == FileKind::regular;
    return true;
}

// The files SQLite keeps beside a database: its journal, write-ahead log and shared memory.
// Those a failed attempt made are removed again, so a refused database is left as it was.
class Companions
{
public:
    // Must be constructed before SQLite opens the file, since whatever exists at this moment is
    // what removeNew() will spare.
    explicit Companions (const std::string& databaseFile)
        : file (databaseFile)
    {
        bool regular = false;
        for (size_t i = 0; i < std::size (suffixes); ++i)
            existed[i] = fileExists (file + suffixes[i], regular);
    }

    void removeNew() const
    {
        for (size_t i = 0; i < std::size (suffixes); ++i)
            if (! existed[i])
                removeFile (file + suffixes[i]);
    }

private:
    static constexpr const char* suffixes[] = { "-journal", "-wal", "-shm" };
    const std::string file;
    bool existed[3] {};
};

// Asks by trying the run lock and looking for EROFS. Another outcome, such as a lock held by a
// run, counts as no.
bool onReadOnlyDisk (const std::string& file)
{
    FileLock probe;
    return probe.tryLock (file, runLockByte) == EROFS;
}

// An SQLite URI naming the file as one that cannot change.
std::string immutableUri (const std::string& file)
{
    std::string uri = "file:";
#ifdef _WIN32
    if (file.size() > 1 && file[1] == ':')
        uri += "/"; // file:/C:/...
#endif

    for (const char byte : file)
    {
        // The unsigned value is needed because isalnum is undefined for negative characters, which
        // a plain char may hold for bytes from 0x80 up.
        const auto c = (unsigned char) byte;
        // Characters such as ?, # and % have a meaning in a URI and would cut or alter the name.
        // "/a b?.db" becomes "file:/a%20b%3F.db?immutable=1". Bytes from 0x80 up, as in UTF-8
        // names, pass unchanged.
        const bool plain = std::isalnum (c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c >= 0x80;
        char escaped[4];
        std::snprintf (escaped, sizeof (escaped), "%%%02X", (unsigned int) c);
#ifdef _WIN32
        uri += c == '\\' ? std::string ("/") : (plain || c == ':' ? std::string (1, byte) : std::string (escaped));
#else
        uri += plain ? std::string (1, byte) : std::string (escaped);
#endif
    }

    return uri + "?immutable=1";
}

} // namespace

ResultDatabase::ResultDatabase (sqlite3* connection)
    : db (connection)
{
}

ResultDatabase::~ResultDatabase()
{
    // The destructor's body runs before members are destroyed, so runLock is still held while the
    // connection closes.
    sqlite3_close (db);
}

std::unique_ptr<ResultDatabase> ResultDatabase::open (const std::string& file, bool create, std::string& error)
{
    bool regular = false;
    const bool exists = fileExists (file, regular);

    if (! exists && ! create)
    {
        error = "does not exist";
        return nullptr;
    }

    // A file this run made is removed again when it cannot be used: nothing is left that
    // was not there before.
    const int created = exists ? EEXIST : createNewFile (file);

    // EEXIST here can also mean that another process made the file after the check above; it is
    // then treated as an existing file and not removed on failure.
    if (created != 0 && created != EEXIST)
    {
        error = "cannot be created (" + reasonOfErrno (created) + ")";
        return nullptr;
    }

    const Companions companions (file);
    auto lock = std::make_unique<FileLock>();
    // Something that is not a regular file, such as a directory, is not locked at all; the 0 only
    // skips the lock errors, and the kind is reported below.
    const int locked = exists && ! regular ? 0 : lock->tryLock (file, runLockByte);
    std::unique_ptr<ResultDatabase> database;

    if (locked == EWOULDBLOCK)
    {
        error = "is in use by another run of vyr-key-analyze; run again once it has finished";
        return nullptr; // a file another run holds, and what is beside it, is never removed
    }

    if (exists && ! regular)
        error = "is not a regular file";
    else if (locked != 0)
        error = "cannot be written (" + reasonOfErrno (locked) + ")";
    else
        database = openLocked (file, error);

    // The lock moves into the database object, so it lasts as long as the connection does.
    if (database != nullptr)
        database->runLock = std::move (lock);
    else
    {
        // The lock is let go before the clean-up, so this run no longer holds the file when it is
        // removed. By now openLocked() has closed its connections too.
        lock.reset();
        companions.removeNew();

        if (created == 0)
            removeFile (file);

        error += created == 0 ? "; the new file was removed" : "; it was left unchanged";
    }

    return database;
}

std::unique_ptr<ResultDatabase> ResultDatabase::openLocked (const std::string& file, std::string& error)
{
    // Only an empty file or one of ours gets past this point. The empty case is decided again in
    // setUp(), under the write lock.
    const auto contents = inspect (file, error);

    if (contents == Contents::refused)
        return nullptr;

    Connection connection;

    if (sqlite3_open_v2 (file.c_str(), &connection.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        error = "cannot be opened (" + failureOf (connection.db) + ")";
        return nullptr;
    }

    sqlite3_busy_timeout (connection.db, busyWaitMs);

    if (contents == Contents::empty && ! setUp (connection.db, error))
    {
        error = "cannot be set up (" + error + ")";
        return nullptr;
    }

    if (! configure (connection.db, error))
        return nullptr;

    // The constructor is private, which rules out make_unique. release() keeps the local
    // Connection from closing the handle that the new object now owns.
    return std::unique_ptr<ResultDatabase> (new ResultDatabase (connection.release()));
}

std::unique_ptr<ResultDatabase> ResultDatabase::openToRead (const std::string& file, std::string& error)
{
    bool regular = false;

    if (! fileExists (file, regular))
    {
        error = "does not exist";
        return nullptr;
    }

    if (! regular)
    {
        error = "is not a regular file; it was left unchanged";
        return nullptr;
    }

    const Companions companions (file);
    Connection connection;
    auto contents = Contents::refused;

    // On a read-only or full disk SQLite cannot make the shared-memory file a reader of a WAL
    // database needs; nothing can change the file there, so it is read as unchanging.
    for (const bool immutable : { false, true })
    {
        // Closes the first attempt's connection before the second one opens; on the first pass the
        // handle is null and nothing happens. The old error goes too, so only the last attempt's
        // reason is reported.
        sqlite3_close (connection.release());
        error.clear();
        const auto name = immutable ? immutableUri (file) : file;
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);

        if (sqlite3_open_v2 (name.c_str(), &connection.db, flags, nullptr) != SQLITE_OK)
            error = "cannot be opened (" + failureOf (connection.db) + ")";
        else
        {
            sqlite3_busy_timeout (connection.db, busyWaitMs);
            contents = inspectContents (connection.db, error);
        }

        const bool fullDisk = connection.db != nullptr && isFullDisk (connection.db);

        // The second attempt is made only after a refusal on a full or read-only disk. A damaged
        // or foreign file on an ordinary disk ends the loop at once, because declaring it
        // immutable would not help.
        if (contents != Contents::refused || immutable || ! (fullDisk || onReadOnlyDisk (file)))
            break;

        companions.removeNew(); // what the first attempt made beside the file
    }

    if (contents == Contents::refused)
    {
        // The connection is closed first, so that SQLite no longer uses the companion files when
        // they are removed.
        sqlite3_close (connection.release());
        companions.removeNew();
        error += "; it was left unchanged";
        return nullptr;
    }

    auto database = std::unique_ptr<ResultDatabase> (new ResultDatabase (connection.release()));
    database->empty = contents == Contents::empty;
    return database;
}

// loadAll() does not apply this test, so its rows may hold values that fail it.
bool isWithinRanges (const StoredResult& row)
{
    using namespace resultranges;
    return isKey (row.key) && isTempo (row.bpm) && isShare (row.certainty) && isSeconds (row.durationSeconds)
           && row.fingerprint.size >= 0;
}

bool ResultDatabase::loadAll (std::vector<StoredResult>& rows, std::string& error)
{
    if (empty)
        return true; // an empty file read for an export: no table, no rows
    // The numbers passed to text(), integer() and real() below are positions in this list, counted
    // from 0.
    Statement select (db, "SELECT path, profile, size, mtime_ns, hash, engine_version, source, duration_seconds, key, bpm, "
                          "certainty, confirmed, result, analysed_at FROM results ORDER BY path, profile");

    if (! select.ok())
    {
        error = failureOf (db);
        return false;
    }

    int status = SQLITE_ROW;

    while ((status = sqlite3_step (select.get())) == SQLITE_ROW)
    {
        StoredResult row;
        row.path = select.text (0);
        row.profile = select.text (1);
        row.fingerprint = { select.integer (2), select.integer (3), select.text (4) };
        row.engineVersion = select.text (5);
        row.source = select.text (6);
        row.durationSeconds = select.real (7);
        row.key = (int) select.integer (8);
        row.bpm = select.real (9);
        row.certainty = select.real (10);
        row.confirmed = select.integer (11) != 0;
        row.resultJson = select.text (12);
        row.analysedAtMs = select.integer (13);
        rows.push_back (std::move (row));
    }

    // The loop also ends on an error such as a busy or damaged file, and only SQLITE_DONE means
    // every row was read. Rows read before a failure stay in the vector.
    if (status != SQLITE_DONE)
        error = failureOf (db);

    return status == SQLITE_DONE;
}

bool ResultDatabase::storeAll (const std::vector<StoredResult>& rows, std::string& error)
{
    // Taking the write lock here puts the wait for another writer before the first insert. An
    // empty vector just begins and commits.
    if (! execute (db, "BEGIN IMMEDIATE", error))
        return false;

    // A row with the same path and profile is replaced whole, while the same path under another
    // profile stays a separate row. Parameters count from 1, unlike the columns read in loadAll().
    Statement insert (db, "INSERT OR REPLACE INTO results (path, profile, size, mtime_ns, hash, engine_version, source, "
                          "duration_seconds, key, bpm, certainty, confirmed, result, analysed_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    bool ok = insert.ok();

    for (size_t i = 0; ok && i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        // A statement that has been stepped must be reset before it can be bound again. Reset
        // keeps the old bindings, so all 14 are set for each row.
        sqlite3_reset (insert.get());
        insert.bind (1, row.path);
        insert.bind (2, row.profile);
        insert.bind (3, row.fingerprint.size);
        insert.bind (4, row.fingerprint.modifiedNs);
        insert.bind (5, row.fingerprint.hash);
        insert.bind (6, row.engineVersion);
        insert.bind (7, row.source);
        insert.bind (8, row.durationSeconds);
        // The cast chooses the integer overload; a plain int would be ambiguous between that and
        // double.
        insert.bind (9, (std::int64_t) row.key);
        insert.bind (10, row.bpm);
        insert.bind (11, row.certainty);
        insert.bind (12, (std::int64_t) (row.confirmed ? 1 : 0));
        insert.bind (13, row.resultJson);
        insert.bind (14, row.analysedAtMs);
        ok = sqlite3_step (insert.get()) == SQLITE_DONE;
    }

    if (! ok)
    {
        // The reason is taken before the rollback, which would replace the connection's error with
        // its own outcome.
        error = failureOf (db);
        std::string ignored;
        execute (db, "ROLLBACK", ignored);
        return false;
    }

    return execute (db, "COMMIT", error);
}
