#pragma once

#include "analyzer/db/DatabaseWriter.h"
#include "analyzer/decode/FileAnalysis.h"
#include "analyzer/run/AnalyzeOptions.h"

#include <map>
#include <memory>
#include <string>

// What became of one file: its analysis (or its stored result) and its tags.
struct LibraryOutcome
{
    FileAnalysis analysis; // outcome skipped when --skip-tagged left it out
    bool fromDatabase = false; // unchanged since its stored result: not analysed again
    bool tagged = false; // its tags were written in this run
    bool wouldTag = false; // a dry run: a real run would write its tags
    bool tagFailed = false; // analysed, but its tags could not be written
    std::string note; // a line for stderr about tags or skipping, or empty
};

// The library side of a run: tags and the results database around each file's analysis.
// Workers call process() concurrently; start() and finish() run on the main thread.
class LibraryRun
{
public:
    explicit LibraryRun (const AnalyzeOptions& options);
    ~LibraryRun();

    // Opens the database (for reading only in a dry run) and removes copies that killed
    // runs left beside the files. False, with a message, when the database cannot be used.
    bool start (const std::vector<std::string>& files, std::string& error);

    LibraryOutcome process (const std::string& file, const AnalysisSettings& settings, std::atomic<float>* progress);

    // Stores what is pending; false, with a message, when the database could not be written.
    bool finish (std::string& error);

    // A line for the user about the stored results, from start(), or empty.
    const std::string& startNotice() const noexcept { return notice; }

private:
    bool openDatabase (std::string& error);
    bool reuseStoredResult (const StoredResult& row, LibraryOutcome& outcome) const;
    void writeTags (const std::string& path, LibraryOutcome& outcome) const;
    void storeResult (const std::string& path, const FileFingerprint& before, const LibraryOutcome& outcome);
    const StoredResult* storedResultFor (const std::string& path) const;

    const AnalyzeOptions& options;
    const std::string profile; // the analysis profile the rows of this run belong to
    std::unique_ptr<ResultDatabase> database;
    std::unique_ptr<DatabaseWriter> writer;
    std::map<std::string, StoredResult> stored; // by path, for this run's profile
    std::string notice;
};
