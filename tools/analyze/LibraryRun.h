#pragma once

#include "CommandLine.h"
#include "FileAnalysis.h"
#include "db/DatabaseWriter.h"

#include <map>
#include <memory>
#include <string>

// How one file went beyond its analysis.
struct FileOutcome
{
    FileAnalysis analysis;
    bool skipped = false; // left out by --skip-tagged
    bool fromDatabase = false; // unchanged since its stored result: not analysed again
    bool tagged = false; // its tags were written in this run
    bool tagFailed = false;
    std::string note; // a line for stderr about tags or skipping, or empty
};

// The library side of a run: tags and the results database around each file's analysis.
// Workers call process() concurrently; start() and finish() run on the main thread.
class LibraryRun
{
public:
    explicit LibraryRun (const AnalyzeOptions& options);
    ~LibraryRun();

    // Opens the database and sweeps copies left by killed runs. False, with a message.
    bool start (std::string& error);

    FileOutcome process (const juce::String& file, const AnalysisSettings& settings, std::atomic<float>* progress);

    // Stores what is pending; false, with a message, when the database could not be written.
    bool finish (std::string& error);

private:
    bool reuseStoredResult (const StoredResult& row, FileOutcome& outcome) const;
    void writeTags (const std::string& path, FileOutcome& outcome) const;
    void storeResult (const std::string& path, const FileFingerprint& before, const FileOutcome& outcome);
    const StoredResult* storedResultFor (const std::string& path) const;

    const AnalyzeOptions& options;
    std::unique_ptr<ResultDatabase> database;
    std::unique_ptr<DatabaseWriter> writer;
    std::map<std::string, StoredResult> stored; // by path, for this run's profile
};
