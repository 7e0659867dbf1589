#pragma once

#include <cstdint>
#include <string>

enum class FileKind
{
    regular,
    directory,
    namedPipe,
    characterDevice,
    blockDevice,
    socket,
    other
};

// What the analyser needs to know of a file, on every platform.
struct FileStatus
{
    FileKind kind = FileKind::other;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since 1970
    std::uint64_t volume = 0; // with `index`: which file, whatever name it is reached by
    std::uint64_t index = 0;

    bool isSameFileAs (const FileStatus& other) const noexcept { return volume == other.volume && index == other.index; }
};

// Follows symbolic links. 0, or the errno value of the failure (ENOENT: no such file).
int statusOfPath (const std::string& path, FileStatus& status);

// Of a file opened with openForReading (FileDescriptors.h).
int statusOfDescriptor (int descriptor, FileStatus& status);
