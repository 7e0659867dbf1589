#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

// Things that are not regular files, put where a settings or preset file is expected.
namespace specialfiles
{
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

// Runs read on another thread and tells whether it finished within two seconds. A reader
// caught waiting in open() on the pipe is then let go by opening the pipe for writing, so a
// failing test ends instead of hanging.
template <typename Read>
bool finishesPromptly (const juce::File& fifo, Read&& read)
{
    auto done = std::async (std::launch::async, std::forward<Read> (read));
    const bool prompt = done.wait_for (std::chrono::seconds (2)) == std::future_status::ready;

    for (int attempt = 0; attempt < 200 && done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready; ++attempt)
    {
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close (fd);
    }

    done.wait();
    return prompt;
}
} // namespace specialfiles
