/*
 * Opens a path for reading only if it is a regular file, and holds the descriptor until
 * destruction. The type is checked by path before opening and again on the descriptor; any failure
 * goes through fail(), which leaves a reason in error and no open descriptor.
 */
#include "OpenedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string kindOfFile (mode_t mode)
{
    if (S_ISFIFO (mode))
        return "a named pipe";
    if (S_ISCHR (mode))
        return "a character device";
    if (S_ISBLK (mode))
        return "a block device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "not a file";
}

std::string refusal (mode_t mode)
{
    if (S_ISDIR (mode))
        return "is a directory";
    return "is not a regular file (" + kindOfFile (mode) + ")";
}
} // namespace

OpenedFile::~OpenedFile()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool OpenedFile::open (const std::string& path)
{
    struct stat info
    {
    };

    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat (path.c_str(), &info) != 0)
        return fail (errno == ENOENT ? "no such file" : std::string ("cannot be read (") + std::strerror (errno) + ")");

    if (! S_ISREG (info.st_mode))
        return fail (refusal (info.st_mode));

    // Non-blocking, so that a file swapped for a pipe after the check cannot hang the open.
    descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);

    if (descriptor < 0)
        return fail (std::string ("cannot be opened for reading (") + std::strerror (errno) + ")");

    // Checks what was really opened, since the path may have come to name something else after the
    // first check.
    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
        return fail (refusal (info.st_mode));

    // Non-blocking mode was wanted only for the open, so later reads get an ordinary descriptor.
    const int flags = ::fcntl (descriptor, F_GETFL);
    if (flags != -1)
        ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK);

    // Comes from fstat, so it belongs to the opened file.
    size = (std::int64_t) info.st_size;
    return true;
}

// Callers build the reason before this runs, so close() cannot change the errno it describes.
bool OpenedFile::fail (const std::string& reason)
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
    error = reason;
    return false;
}
