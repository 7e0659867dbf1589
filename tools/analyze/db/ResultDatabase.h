#pragma once

#include "FileFingerprint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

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

// The analyser's results database (SQLite, WAL mode). A file of another schema version,
// of another program or damaged is refused and left exactly as it was.
class ResultDatabase
{
public:
    static constexpr int schemaVersion = 1;

    ~ResultDatabase();
    ResultDatabase (const ResultDatabase&) = delete;
    ResultDatabase& operator= (const ResultDatabase&) = delete;

    // Opens the database, creating it when the file does not exist and create is true.
    // nullptr, with a message for the user, when it cannot be used.
    static std::unique_ptr<ResultDatabase> open (const std::string& file, bool create, std::string& error);

    // Opens an existing database for reading only, changing nothing in it. nullptr with no
    // message when there is nothing to read (no file, or an empty one), with a message when
    // the file cannot be used.
    static std::unique_ptr<ResultDatabase> openForReading (const std::string& file, std::string& error);

    // Every row, ordered by path then profile.
    bool loadAll (std::vector<StoredResult>& rows, std::string& error);

    // Inserts or replaces the rows in one transaction.
    bool storeAll (const std::vector<StoredResult>& rows, std::string& error);

private:
    explicit ResultDatabase (sqlite3* connection);

    sqlite3* db = nullptr;
};
