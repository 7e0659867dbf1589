#include "analyzer/output/TraceSpool.h"

#include "analyzer/platform/TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace
{
bool seekTo (std::FILE* file, std::int64_t offset)
{
#ifdef _WIN32
    return _fseeki64 (file, offset, SEEK_SET) == 0;
#else
    return fseeko (file, (off_t) offset, SEEK_SET) == 0;
#endif
}

std::string reasonOf (int error)
{
    return std::strerror (error != 0 ? error : EIO);
}
} // namespace

// A temporary file holding the lines of traces one after another. Once every line in it is
// printed it is written again from its start, so its size stays that of the lines waiting.
class SpoolFile
{
public:
    explicit SpoolFile (std::FILE* opened)
        : file (opened)
    {
    }
    ~SpoolFile() { std::fclose (file); }
    SpoolFile (const SpoolFile&) = delete;
    SpoolFile& operator= (const SpoolFile&) = delete;

    // Where the text now starts in the file, or -1 with the reason when not all of it could be
    // written; the file takes no more text after such a failure.
    std::int64_t append (const std::string& text, std::string& error)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (failure.empty())
        {
            errno = 0;

            // Flushed at once, so that a full disk is noticed at the line it cut.
            if (seekTo (file, end) && std::fwrite (text.data(), 1, text.size(), file) == text.size() && std::fflush (file) == 0)
            {
                const auto at = end;
                end += (std::int64_t) text.size();
                waiting += (std::int64_t) text.size();
                return at;
            }

            failure = reasonOf (errno);
        }

        error = failure;
        return -1;
    }

    // Hands the lines to print in pieces of whole lines; false, with the reason, when they
    // cannot be read.
    bool copyOut (std::int64_t offset, std::int64_t count, const std::function<void (const std::string&)>& print, std::string& error)
    {
        std::string piece, rest;

        while (count > 0)
        {
            piece.resize ((size_t) std::min<std::int64_t> (count, 1 << 16));

            if (! readAt (offset, piece, error))
                return false;

            offset += (std::int64_t) piece.size();
            count -= (std::int64_t) piece.size();
            rest += piece;
            const auto lineEnd = rest.find_last_of ('\n');

            if (lineEnd != std::string::npos)
            {
                print (rest.substr (0, lineEnd + 1));
                rest.erase (0, lineEnd + 1);
            }
        }

        if (! rest.empty())
            print (rest);

        return true;
    }

    // These many bytes are printed or dropped.
    void forget (std::int64_t count)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        waiting -= count;

        if (waiting == 0)
            end = 0;
    }

    bool isWritable() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return failure.empty();
    }

private:
    bool readAt (std::int64_t offset, std::string& piece, std::string& error)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        errno = 0;

        if (seekTo (file, offset) && std::fread (piece.data(), 1, piece.size(), file) == piece.size())
            return true;

        error = reasonOf (errno);
        return false;
    }

    std::FILE* const file;
    mutable std::mutex mutex;
    std::int64_t end = 0; // where the next text goes
    std::int64_t waiting = 0; // bytes not yet printed
    std::string failure; // why the last write failed
};

std::shared_ptr<SpoolFile> TraceSpoolFiles::claim (std::string& error)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! idle.empty())
    {
        auto file = std::move (idle.back());
        idle.pop_back();
        return file;
    }

    errno = 0;
    auto* opened = openTemporaryFile();

    if (opened == nullptr)
    {
        error = reasonOf (errno);
        return nullptr;
    }

    return std::make_shared<SpoolFile> (opened);
}

void TraceSpoolFiles::release (std::shared_ptr<SpoolFile> file)
{
    if (file == nullptr || ! file->isWritable())
        return; // closed once no trace in it waits

    const std::lock_guard<std::mutex> lock (mutex);
    idle.push_back (std::move (file));
}

TraceSpool::TraceSpool (TraceSpoolFiles& spoolFiles, std::function<void (const std::string&)> printText)
    : files (spoolFiles)
    , print (std::move (printText))
{
}

TraceSpool::~TraceSpool()
{
    giveBackFile();
}

void TraceSpool::write (const std::string& line)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! lost.empty())
        return;

    if (live)
        print (line);
    else
        spool (line);
}

void TraceSpool::spool (const std::string& line)
{
    std::string error;

    if (file == nullptr)
    {
        file = files.claim (error);
        claimed = file != nullptr;
    }

    const auto at = file != nullptr ? file->append (line, error) : -1;

    if (at >= 0)
    {
        start = start < 0 ? at : start;
        length += (std::int64_t) line.size();
        return;
    }

    // A trace with a gap would read as a complete one: none of it is printed.
    lost = "its trace could not be kept until its turn to be printed (" + error + ")";

    if (file != nullptr)
        file->forget (length);

    length = 0;
    giveBackFile();
}

void TraceSpool::finishWriting()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (claimed)
        files.release (file);

    claimed = false;

    if (length == 0)
        file.reset();
}

void TraceSpool::goLive()
{
    const std::lock_guard<std::mutex> lock (mutex);
    printWaiting();
    live = true;
}

std::string TraceSpool::failure() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return lost;
}

void TraceSpool::printWaiting()
{
    if (file == nullptr || length == 0)
    {
        giveBackFile();
        return;
    }

    std::string error;

    if (! file->copyOut (start, length, print, error))
        lost = "its trace could not be read back from the temporary file (" + error + ")";

    file->forget (length);
    length = 0;
    giveBackFile();
}

void TraceSpool::giveBackFile()
{
    if (claimed)
        files.release (file);

    claimed = false;
    file.reset();
}
