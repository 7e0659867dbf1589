#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <future>

#if JUCE_WINDOWS
// Windows has neither FIFOs nor device files to put in a folder: the tests that need them
// skip there.
    #define VYR_SKIP_WITHOUT_SPECIAL_FILES() GTEST_SKIP() << "no FIFOs or device files on Windows"
#else
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
    #define VYR_SKIP_WITHOUT_SPECIAL_FILES() \
        do                                   \
        {                                    \
        } while (false)
#endif

// Things that are not regular files, put where a settings or preset file is expected.
namespace specialfiles
{
#if JUCE_WINDOWS
inline bool linkToDevZero (const juce::File&)
{
    return false;
}
inline bool makeFifo (const juce::File&) { return false; }
inline void releaseReader (const juce::File&) {}
#else
inline bool linkToDevZero (const juce::File& where)
{
    where.getParentDirectory().createDirectory();
    return juce::File ("/dev/zero").createSymbolicLink (where, true);
}

inline bool makeFifo (const juce::File& where)
{
    where.getParentDirectory().createDirectory();
    return ::mkfifo (where.getFullPathName().toRawUTF8(), 0600) == 0;
}

// Opening the pipe for writing lets go of a reader caught waiting in open().
inline void releaseReader (const juce::File& fifo)
{
    const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close (fd);
}
#endif

// Runs read on another thread and tells whether it finished within two seconds. A reader
// caught waiting on the pipe is then let go, so a failing test ends instead of hanging.
template <typename Read>
bool finishesPromptly (const juce::File& fifo, Read&& read)
{
    auto done = std::async (std::launch::async, std::forward<Read> (read));
    const bool prompt = done.wait_for (std::chrono::seconds (2)) == std::future_status::ready;

    for (int attempt = 0; attempt < 200 && done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready; ++attempt)
        releaseReader (fifo);

    done.wait();
    return prompt;
}
} // namespace specialfiles
