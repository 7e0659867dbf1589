#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

// The trace lines of one file. While the file is the first one not yet printed its lines go
// straight to print; before that they wait in a temporary file (in memory only if no
// temporary file can be written), so memory stays flat with the file's length and the
// output keeps the input order.
class TraceSpool
{
public:
    explicit TraceSpool (std::function<void (const std::string&)> printText);
    TraceSpool (const TraceSpool&) = delete;
    TraceSpool& operator= (const TraceSpool&) = delete;
    ~TraceSpool();

    // From the thread analysing the file.
    void write (const std::string& line);

    // From the printing thread, once every earlier file is printed: prints what waited and
    // lets later lines through at once.
    void goLive();

private:
    void printWaiting();

    const std::function<void (const std::string&)> print;
    std::mutex mutex;
    bool live = false;
    std::FILE* spool = nullptr;
    size_t spooledBytes = 0; // whole lines only
    bool spoolRefused = false;
    std::string waiting; // lines that found no room in the temporary file
};
