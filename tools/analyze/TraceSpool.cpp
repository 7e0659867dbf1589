/*
 * Holds back one file's trace lines until its turn to be printed, then hands them over in the
 * order written. write and goLive may run on different threads; one mutex covers the spool, the
 * waiting text and the live flag. It is also held while print runs, so print must not call back
 * into the same object.
 */
#include "TraceSpool.h"

#include "platform/TemporaryFile.h"

#include <algorithm>
#include <utility>

TraceSpool::TraceSpool (std::function<void (const std::string&)> printText)
    : print (std::move (printText))
{
}

TraceSpool::~TraceSpool()
{
    if (spool != nullptr)
        std::fclose (spool);
}

void TraceSpool::write (const std::string& line)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (live)
    {
        print (line);
        return;
    }

    if (spool == nullptr && ! spoolRefused)
    {
        spool = openTemporaryFile();
        spoolRefused = spool == nullptr;
    }

    // After the first failed write (a full disk) every later line waits in memory, behind
    // the whole lines already spooled.
    if (! spoolRefused && std::fwrite (line.data(), 1, line.size(), spool) == line.size())
        spooledBytes += line.size();
    else
    {
        spoolRefused = true;
        waiting += line;
    }
}

void TraceSpool::goLive()
{
    const std::lock_guard<std::mutex> lock (mutex);
    printWaiting();
    live = true;
}

void TraceSpool::printWaiting()
{
    if (spool != nullptr)
    {
        std::fflush (spool);
        std::rewind (spool);
        std::string chunk (1 << 16, '\0');

        // Chunks of up to 65536 bytes ignore line ends, so one print call may carry part of a
        // line.
        for (size_t left = spooledBytes, n; left > 0 && (n = std::fread (chunk.data(), 1, std::min (left, chunk.size()), spool)) > 0; left -= n)
            print (chunk.substr (0, n));

        std::fclose (spool);
        spool = nullptr;
    }

    if (! waiting.empty())
        print (waiting);

    waiting.clear();
    waiting.shrink_to_fit();
}
