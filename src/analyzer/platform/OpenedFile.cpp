/*
 * Opens a path for reading only if it leads to a regular file, and otherwise keeps a reason as
 * text. The kind is checked twice, by path before the open and by descriptor after it, since the
 * name can change hands in between. Every refusal passes through fail, which leaves no descriptor
 * held.
 */
#include "analyzer/platform/OpenedFile.h"

#include "analyzer/platform/FileDescriptors.h"
#include "analyzer/platform/FileStatus.h"

#include <cerrno>
#include <cstring>

namespace
{
std::string kindOfFile (FileKind kind)
{
    switch (kind)
    {
        case FileKind::namedPipe:
            return "a named pipe";
        case FileKind::characterDevice:
            return "a character device";
        case FileKind::blockDevice:
            return "a block device";
        case FileKind::socket:
            return "a socket";
        case FileKind::regular:
        case FileKind::directory:
        case FileKind::other:
            break;
    }

    return "not a file";
}

std::string refusal (FileKind kind)
{
    if (kind == FileKind::directory)
        return "is a directory";
    return "is not a regular file (" + kindOfFile (kind) + ")";
}
} // namespace

OpenedFile::~OpenedFile()
{
    if (descriptor >= 0)
        closeDescriptor (descriptor);
}

bool OpenedFile::open (const std::string& path)
{
    FileStatus info;

    if (const int failure = statusOfPath (path, info); failure != 0)
        return fail (failure == ENOENT ? "no such file" : std::string ("cannot be read (") + std::strerror (failure) + ")");

    if (info.kind != FileKind::regular)
        return fail (refusal (info.kind));

    // Without blocking, so that a file swapped for a pipe after the check cannot hang the open.
    descriptor = openForReading (path);

    // The argument is built before fail runs, so errno is still the one the open left.
    if (descriptor < 0)
        return fail (std::string ("cannot be opened for reading (") + std::strerror (errno) + ")");

    // The descriptor stays tied to one file whatever happens to the name, so this answer holds for
    // what will be read.
    if (statusOfDescriptor (descriptor, info) != 0 || info.kind != FileKind::regular)
        return fail (refusal (info.kind));

    // From the second status, so the size belongs to the opened file and not to one the path named
    // earlier.
    size = info.size;
    return true;
}

bool OpenedFile::fail (const std::string& reason)
{
    if (descriptor >= 0)
        closeDescriptor (descriptor);

    descriptor = -1;
    error = reason;
    return false;
}
