/*
 * Identifies a file's state by its size, modification time and a hash of its two ends.
 * fingerprintFile opens the file once, takes size and time from fstat, then runs one hash through
 * hashRange for the head and again for the tail.
 */
#include "FileFingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr std::int64_t edgeBytes = 1 << 20;

// 64-bit FNV-1a: enough to notice a change, not meant to resist a forger.
void hashBytes (std::uint64_t& hash, const unsigned char* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
}

bool hashRange (int fd, std::int64_t offset, std::int64_t count, std::uint64_t& hash)
{
    std::vector<unsigned char> buffer ((size_t) count);
    size_t done = 0;

    while (done < buffer.size())
    {
        // pread may deliver less than asked, so the loop goes on from done; 0 means the file ended
        // early, as when it shrank after fstat.
        const auto got = pread (fd, buffer.data() + done, buffer.size() - done, (off_t) offset + (off_t) done);

        if (got <= 0)
            return false;

        done += (size_t) got;
    }

    hashBytes (hash, buffer.data(), buffer.size());
    return true;
}
} // namespace

bool fingerprintFile (const std::string& path, FileFingerprint& fingerprint, std::string& error)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
    const int fd = open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info
    {
    };

    if (fd < 0 || fstat (fd, &info) != 0)
    {
        error = std::strerror (errno);
        if (fd >= 0)
            close (fd);
        return false;
    }

    fingerprint.size = (std::int64_t) info.st_size;
    fingerprint.modifiedNs = (std::int64_t) info.st_mtim.tv_sec * 1000000000 + (std::int64_t) info.st_mtim.tv_nsec;

    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto head = fingerprint.size < edgeBytes ? fingerprint.size : edgeBytes;
    // The ranges never overlap: 3 MiB gives a tail from 2 MiB, 1.5 MiB one from 1 MiB, and 100
    // bytes an empty tail, which reads nothing.
    const auto tailStart = fingerprint.size - edgeBytes > head ? fingerprint.size - edgeBytes : head;
    const bool read = hashRange (fd, 0, head, hash) && hashRange (fd, tailStart, fingerprint.size - tailStart, hash);
    close (fd);

    if (! read)
    {
        error = "reading failed";
        return false;
    }

    char text[20];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) hash);
    fingerprint.hash = text;
    return true;
}
