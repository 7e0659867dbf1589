/*
 * Keeps analysis results in one SQLite table, a row per path and profile. Both ways of opening
 * first pass the file through inspect, which reads without writing and sorts it into empty, ours
 * or refused; after that open sets up an empty file and switches to WAL, while openForReading goes
 * through a read-only URI. loadAll and storeAll then work on the connection the object owns.
 * Failures come back as false or nullptr with the reason in error, which callers of the two open
 * functions must pass in empty.
 */
#include "ResultDatabase.h"

#include "platform/FileStatus.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace
{
// "VYRK": marks the file as this analyser's, so another program's database is never used.
constexpr int applicationId = 0x5659524b;

// The primary key on path and profile is what lets storeAll's INSERT OR REPLACE overwrite an older
// result instead of adding a second row. A change to the columns must be matched in the SQL and
// the indexes of loadAll and storeAll, and in schemaVersion.
const char* const createSchema = R"sql(
CREATE TABLE results (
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

// Owns one prepared statement and finalizes it when it leaves scope. Check ok() after
// construction; the reason for a failure stays on the connection, where sqliteError reads it.
// Parameters are numbered from 1, result columns from 0.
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

    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string need not outlive the
    // call.
    void bind (int index, const std::string& text) { sqlite3_bind_text (statement, index, text.data(), (int) text.size(), SQLITE_TRANSIENT); }
    void bind (int index, std::int64_t value) { sqlite3_bind_int64 (statement, index, value); }
    // SQLite turns a NaN into NULL, which the NOT NULL columns would reject and so fail the whole
    // batch; non-finite numbers are stored as 0 instead.
    void bind (int index, double value) { sqlite3_bind_double (statement, index, std::isfinite (value) ? value : 0.0); }

    std::string text (int column) const
    {
        // The text is fetched before its length, because sqlite3_column_bytes then counts the
        // bytes of that same UTF-8 form. A NULL column reads as an empty string.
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
    // SQLite hands back a handle even when opening fails, so that its message can be read; a null
    // handle means the handle itself could not be allocated.
    return db == nullptr ? std::string ("out of memory") : std::string (sqlite3_errmsg (db));
}

bool execute (sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;

    if (sqlite3_exec (db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;

    error = message != nullptr ? message : sqliteError (db);
    sqlite3_free (message);
    return false;
}

// Reads the first column of the first row. An SQL error and a result without rows both give false
// and leave value as it was.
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

// Closes the handle on every early return, also after a failed open, which still leaves a handle
// to close. release() hands it over to a ResultDatabase, and the destructor then closes null,
// which does nothing.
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

// Reads, without writing anything, whether the file is a database of ours in this version.
// `name` is the file, or a URI for it when `flags` say so.
Contents inspect (const std::string& name, std::string& error, int flags = SQLITE_OPEN_READONLY)
{
    Connection connection;

    if (sqlite3_open_v2 (name.c_str(), &connection.db, flags, nullptr) != SQLITE_OK)
    {
        error = "cannot be opened (" + sqliteError (connection.db) + ")";
        return Contents::refused;
    }

    sqlite3_busy_timeout (connection.db, busyWaitMs);

    std::int64_t id = 0, version = 0, tables = 0;

    // Opening does not yet read the file, so one that is no database gets past sqlite3_open_v2 and
    // fails at these queries.
    if (! queryInteger (connection.db, "PRAGMA application_id", id) || ! queryInteger (connection.db, "PRAGMA user_version", version)
        || ! queryInteger (connection.db, "SELECT count(*) FROM sqlite_master", tables))
    {
        error = "is not a results database or is damaged (" + sqliteError (connection.db) + ")";
        return Contents::refused;
    }

    // This must come before the id check: a zero-length file has id 0 and would otherwise be
    // refused as another program's.
    if (id == 0 && version == 0 && tables == 0)
        return Contents::empty;

    if (id != applicationId)
    {
        error = "is not a results database of vyr-key-analyze";
        return Contents::refused;
    }

    if (version != ResultDatabase::schemaVersion)
    {
        error = "has schema version " + std::to_string (version) + "; this analyser reads version "
                + std::to_string (ResultDatabase::schemaVersion);
        return Contents::refused;
    }

    // quick_check answers with the single row "ok" or with rows describing problems, of which the
    // first goes into the message. An empty check means the query itself failed, so SQLite's own
    // error is used.
    std::string check;

    if (! queryText (connection.db, "PRAGMA quick_check", check) || check != "ok")
    {
        error = "is damaged (" + (check.empty() ? sqliteError (connection.db) : check) + ")";
        return Contents::refused;
    }

    return Contents::ours;
}

// The id and version live in the database header and are part of the same transaction as the
// table. An interrupted setup is therefore rolled back as a whole, and the next inspect sees an
// empty file again, not a half-made one.
bool setUp (sqlite3* db, std::string& error)
{
    const auto pragmas = "PRAGMA application_id = " + std::to_string (applicationId) + "; PRAGMA user_version = "
                         + std::to_string (ResultDatabase::schemaVersion) + ";";

    return execute (db, "BEGIN IMMEDIATE", error) && execute (db, createSchema, error)
           && execute (db, pragmas.c_str(), error) && execute (db, "COMMIT", error);
}

bool configure (sqlite3* db, std::string& error)
{
    std::string mode;

    if (! queryText (db, "PRAGMA journal_mode = WAL", mode) || mode != "wal")
    {
        error = "cannot be switched to WAL mode (" + sqliteError (db) + ")";
        return false;
    }

    // Unlike WAL mode, this setting is not kept in the file and has to be made on each writing
    // connection.
    return execute (db, "PRAGMA synchronous = NORMAL", error);
}

// A URI naming the file for reading only. Immutable when no write-ahead log is beside it: then
// no other connection is writing, everything is in the file itself, and SQLite leaves no
// shared-memory or log file behind, as a read-only connection of a WAL database otherwise does.
std::string readOnlyUri (const std::string& file)
{
    FileStatus log;
    const bool immutable = statusOfPath (file + "-wal", log) != 0;
    std::string path;

    for (const char c : file)
    {
        // These three have a meaning of their own in a URI: unescaped, '?' would start the
        // parameters and '#' a fragment. The two hex digits come from the high and low half of the
        // byte, so "a#1.db" (0x23) becomes "a%231.db".
        if (c == '%' || c == '?' || c == '#')
        {
            const char* const hex = "0123456789ABCDEF";
            path += { '%', hex[(unsigned char) c >> 4], hex[c & 15] };
        }
        else
            path += c;
    }

#ifdef _WIN32
    // A Windows path is written with slashes, an absolute one ("C:/...") as "/C:/...".
    std::replace (path.begin(), path.end(), '\\', '/');

    if (path.size() > 1 && path[1] == ':')
        path = "/" + path;
#endif

    return "file:" + path + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

bool fileExists (const std::string& file, bool& regular)
{
    FileStatus info;

    if (statusOfPath (file, info) != 0)
        return false;

    regular = info.kind == FileKind::regular;
    return true;
}
} // namespace

ResultDatabase::ResultDatabase (sqlite3* connection)
    : db (connection)
{
}

// sqlite3_close refuses while a prepared statement is still open; the statements here are locals
// of the member functions, so they are finalized by now.
ResultDatabase::~ResultDatabase()
{
    sqlite3_close (db);
}

std::unique_ptr<ResultDatabase> ResultDatabase::open (const std::string& file, bool create, std::string& error)
{
    bool regular = false;
    const bool exists = fileExists (file, regular);
    // A file yet to be created skips inspect and keeps this value, which later sends it through
    // setUp.
    auto contents = Contents::empty;

    if (exists && ! regular)
        error = "is not a regular file";
    else if (! exists && ! create)
        error = "does not exist";
    else if (exists)
        contents = inspect (file, error);

    if (! error.empty())
        return nullptr;

    Connection connection;
    // The create flag is given just for a file that was absent, so one that disappears after
    // inspect gives an error instead of coming back empty.
    const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);

    if (sqlite3_open_v2 (file.c_str(), &connection.db, flags, nullptr) != SQLITE_OK)
    {
        error = "cannot be opened (" + sqliteError (connection.db) + ")";
        return nullptr;
    }

    sqlite3_busy_timeout (connection.db, busyWaitMs);

    if ((contents == Contents::empty && ! setUp (connection.db, error)) || ! configure (connection.db, error))
        return nullptr;

    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<ResultDatabase> (new ResultDatabase (connection.release()));
}

std::unique_ptr<ResultDatabase> ResultDatabase::openForReading (const std::string& file, std::string& error)
{
    bool regular = false;

    if (! fileExists (file, regular))
        return nullptr;

    const auto uri = readOnlyUri (file);
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;

    if (! regular)
        error = "is not a regular file";
    else if (inspect (uri, error, flags) != Contents::ours)
        return nullptr; // empty: nothing stored yet; refused: with its message

    Connection connection;

    // inspect has closed its own connection, so the same URI is opened again for the object to
    // keep.
    if (error.empty() && sqlite3_open_v2 (uri.c_str(), &connection.db, flags, nullptr) != SQLITE_OK)
        error = "cannot be opened (" + sqliteError (connection.db) + ")";

    if (! error.empty())
        return nullptr;

    sqlite3_busy_timeout (connection.db, busyWaitMs);
    return std::unique_ptr<ResultDatabase> (new ResultDatabase (connection.release()));
}

// Appends to rows without clearing them; after a failure the rows read so far remain in it.
bool ResultDatabase::loadAll (std::vector<StoredResult>& rows, std::string& error)
{
    Statement select (db, "SELECT path, profile, size, mtime_ns, hash, engine_version, source, duration_seconds, key, bpm, "
                          "certainty, confirmed, result, analysed_at FROM results ORDER BY path, profile");

    if (! select.ok())
    {
        error = sqliteError (db);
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

    // The loop ends on anything but a row: SQLITE_DONE is the normal end, any other status an
    // error partway.
    if (status != SQLITE_DONE)
        error = sqliteError (db);

    return status == SQLITE_DONE;
}

bool ResultDatabase::storeAll (const std::vector<StoredResult>& rows, std::string& error)
{
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before the first
    // row and not in the middle of the batch.
    if (! execute (db, "BEGIN IMMEDIATE", error))
        return false;

    Statement insert (db, "INSERT OR REPLACE INTO results (path, profile, size, mtime_ns, hash, engine_version, source, "
                          "duration_seconds, key, bpm, certainty, confirmed, result, analysed_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    bool ok = insert.ok();

    for (size_t i = 0; ok && i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        // A stepped statement must be reset before it takes new values. Bindings outlive the
        // reset, so all 14 are set again for each row.
        sqlite3_reset (insert.get());
        insert.bind (1, row.path);
        insert.bind (2, row.profile);
        insert.bind (3, row.fingerprint.size);
        insert.bind (4, row.fingerprint.modifiedNs);
        insert.bind (5, row.fingerprint.hash);
        insert.bind (6, row.engineVersion);
        insert.bind (7, row.source);
        insert.bind (8, row.durationSeconds);
        // The cast picks the overload: a plain int converts equally well to the integer and the
        // double version, and the call would be ambiguous.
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
        // The message is taken before the ROLLBACK, which would replace it on the connection; a
        // failure of the rollback itself is dropped in favour of the first cause.
        error = sqliteError (db);
        std::string ignored;
        execute (db, "ROLLBACK", ignored);
        return false;
    }

    return execute (db, "COMMIT", error);
}
