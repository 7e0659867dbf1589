#include "TraceSpool.h"

#include <algorithm>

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
        std::fwrite (line.data(), 1, line.size(), stdout);
        return;
    }

    if (spool == nullptr && ! spoolRefused)
    {
        spool = std::tmpfile();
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
        char buffer[1 << 16];

        for (size_t left = spooledBytes, n; left > 0 && (n = std::fread (buffer, 1, std::min (left, sizeof buffer), spool)) > 0; left -= n)
            std::fwrite (buffer, 1, n, stdout);

        std::fclose (spool);
        spool = nullptr;
    }

    std::fwrite (waiting.data(), 1, waiting.size(), stdout);
    waiting.clear();
    waiting.shrink_to_fit();
}
