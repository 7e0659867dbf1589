/*
 * Opens a file once, takes size and modification time from that descriptor, then runs one hash
 * over the head and the tail and writes it as hex text.
 */
#include "analyzer/db/FileFingerprint.h"

#include "analyzer/platform/FileDescriptors.h"
#include "analyzer/platform/FileStatus.h"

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
        // A read may return fewer bytes than asked, so the loop goes on from where it stopped; end
        // of file before count bytes is a failure. A count of 0 reads nothing and succeeds.
        const auto got = readAt (fd, buffer.data() + done, buffer.size() - done, offset + (std::int64_t) done);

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
    const int fd = openForReading (path);
    FileStatus info;
    const int failure = fd < 0 ? errno : statusOfDescriptor (fd, info);

    if (failure != 0)
    {
        error = std::strerror (failure);
        if (fd >= 0)
            closeDescriptor (fd);
        return false;
    }

    fingerprint.size = info.size;
    fingerprint.modifiedNs = info.modifiedNs;

    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto head = fingerprint.size < edgeBytes ? fingerprint.size : edgeBytes;
    // The tail never starts before the head ends, so no byte is hashed twice. At 3 MiB it starts
    // at 2 MiB; at 1.5 MiB it starts at 1 MiB and covers 0.5 MiB; at 500 bytes it is empty.
    const auto tailStart = fingerprint.size - edgeBytes > head ? fingerprint.size - edgeBytes : head;
    const bool read = hashRange (fd, 0, head, hash) && hashRange (fd, tailStart, fingerprint.size - tailStart, hash);
    closeDescriptor (fd);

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
