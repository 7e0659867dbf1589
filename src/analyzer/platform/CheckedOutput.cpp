/*
 * Passes text to a C stream and latches the first failure: fail() records the reason once, and
 * write and flush then return false without touching the stream.
 */
#include "analyzer/platform/CheckedOutput.h"

#include <cerrno>
#include <cstring>

CheckedOutput::CheckedOutput (std::FILE* streamToUse)
    : stream (streamToUse)
{
}

bool CheckedOutput::write (const std::string& text)
{
    if (failed)
        return false;

    // Cleared so that fail() cannot report a stale reason from an earlier call.
    errno = 0;

    if (std::fwrite (text.data(), 1, text.size(), stream) != text.size() || std::ferror (stream) != 0)
        return fail();

    return true;
}

bool CheckedOutput::flush()
{
    if (failed)
        return false;

    errno = 0;

    if (std::fflush (stream) != 0 || std::ferror (stream) != 0)
        return fail();

    return true;
}

bool CheckedOutput::fail()
{
    failed = true;
    failure = errno != 0 ? std::strerror (errno) : "write error";
    return false;
}
