#pragma once

#include <cstdint>
#include <string>

// What tells a file apart from its earlier self without reading all of it: its size, its
// modification time and a hash of its first and last megabyte (where tags live).
struct FileFingerprint
{
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since 1970
    std::string hash; // 16 hex digits

    bool operator== (const FileFingerprint& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs && hash == other.hash;
    }
    bool operator!= (const FileFingerprint& other) const { return ! (*this == other); }
};

// False, with a reason, when the file cannot be read.
bool fingerprintFile (const std::string& path, FileFingerprint& fingerprint, std::string& error);
