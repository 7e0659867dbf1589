#pragma once

#include "analyzer/db/FileFingerprint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
class FileLock;

// One row: the result of one file under one analysis profile.
struct StoredResult
{
    std::string path; // absolute, as the analyser was given it
    std::string profile; // "classic", "refined", ...
    FileFingerprint fingerprint; // of the file as it is now (after any tagging)
    std::string engineVersion;
    std::string source; // analysis source mode: "auto", "beat", "voz"
    double durationSeconds = 0.0;
    int key = -1;
    double bpm = 0.0;
    double certainty = 0.0;
    bool confirmed = false;
    std::string resultJson; // the whole result as one JSON object
    std::int64_t analysedAtMs = 0; // when this result was computed, ms since 1970
};

// Whether the row's values could have come from an analysis; an edited or damaged row is
// not used.
bool isWithinRanges (const StoredResult& row);

// The analyser's results database (SQLite, WAL mode). A file of another schema version,
// of another program or damaged is refused and left exactly as it was; one that cannot be
// used because its disk is full or read-only is said to be so.
class ResultDatabase
{
public:
    static constexpr int schemaVersion = 1;

    ~ResultDatabase();
    ResultDatabase (const ResultDatabase&) = delete;
    ResultDatabase& operator= (const ResultDatabase&) = delete;

    // Opens the database for a run, creating it when the file does not exist and create is
    // true. nullptr, with a message for the user saying also what became of the file, when
    // it cannot be used, when another run holds it (it is held until this object goes), or
    // when a file it made cannot be set up (that file is removed again).
    static std::unique_ptr<ResultDatabase> open (const std::string& file, bool create, std::string& error);

    // Opens the database for reading only, writing nothing to it or beside it where the disk
    // is read-only; an empty file reads as a database without rows. nullptr, with a message
    // as open() gives, when it cannot be read.
    static std::unique_ptr<ResultDatabase> openToRead (const std::string& file, std::string& error);

    // Every row, ordered by path then profile.
    bool loadAll (std::vector<StoredResult>& rows, std::string& error);

    // Inserts or replaces the rows in one transaction.
    bool storeAll (const std::vector<StoredResult>& rows, std::string& error);

private:
    explicit ResultDatabase (sqlite3* connection);
    static std::unique_ptr<ResultDatabase> openLocked (const std::string& file, std::string& error);

    sqlite3* db = nullptr;
    std::unique_ptr<FileLock> runLock; // released after the connection is closed
    bool empty = false; // read from an empty file: no table yet
};
