#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SpoolFile;

// The temporary files the traces of one run wait in. A trace writes into a file no other
// trace is writing into, after the traces written there before it, so there are only as
// many files as traces written at once (one per worker), however many wait to be printed.
class TraceSpoolFiles
{
public:
    TraceSpoolFiles() = default;
    TraceSpoolFiles (const TraceSpoolFiles&) = delete;
    TraceSpoolFiles& operator= (const TraceSpoolFiles&) = delete;

    // A file for one trace to write into, or nullptr with the reason when none can be made.
    std::shared_ptr<SpoolFile> claim (std::string& error);

    // The trace is written: another one may continue in the file.
    void release (std::shared_ptr<SpoolFile> file);

private:
    std::mutex mutex;
    std::vector<std::shared_ptr<SpoolFile>> idle;
};

// The trace lines of one file. While the file is the first one not yet printed its lines go
// straight to print; before that they wait in a temporary file, so memory stays flat with
// the file's length and the output keeps the input order. When they cannot be kept there
// (a full disk), the lines after the last whole one kept are dropped and failure() says why.
class TraceSpool
{
public:
    TraceSpool (TraceSpoolFiles& files, std::function<void (const std::string&)> printText);
    TraceSpool (const TraceSpool&) = delete;
    TraceSpool& operator= (const TraceSpool&) = delete;
    ~TraceSpool();

    // From the thread analysing the file.
    void write (const std::string& line);

    // From the thread analysing the file, when it is done with it.
    void finishWriting();

    // From the printing thread, once every earlier file is printed: prints what waited and
    // lets later lines through at once.
    void goLive();

    // Why some of the file's lines were lost, or empty.
    std::string failure() const;

private:
    void spool (const std::string& line);
    void printWaiting();
    void giveBackFile();

    TraceSpoolFiles& files;
    const std::function<void (const std::string&)> print;
    mutable std::mutex mutex;
    bool live = false;
    std::shared_ptr<SpoolFile> file; // where the lines wait
    bool claimed = false; // no other trace writes into `file` meanwhile
    std::int64_t start = -1; // of the lines in `file`
    std::int64_t length = 0; // whole lines only
    std::string lost;
};
