#include "analyzer/platform/RewriteFiles.h"

#include "analyzer/platform/ExtendedAttributes.h"
#include "analyzer/platform/PathNames.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
std::string systemError (const std::string& what, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return what + ": the disk is full";

    return what + ": " + std::strerror (error);
}

// Whole-file write locks of both kinds in use on Linux; true when neither is held elsewhere.
bool lockWholeFile (int fd)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;

    if (fcntl (fd, F_OFD_SETLK, &lock) != 0)
        return false;

    return flock (fd, LOCK_EX | LOCK_NB) == 0;
}

bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool unchanged (const struct stat& before, const struct stat& now)
{
    return sameFile (before, now) && before.st_size == now.st_size
           && before.st_mtim.tv_sec == now.st_mtim.tv_sec && before.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

// What would keep the file from being replaced by a copy, from its status alone; empty when
// nothing does. A copy renamed over the original would be a new file: the other names of a
// hard-linked file would keep the old one, and only the superuser can give it another owner.
// Writing the checked copy back into the original instead would keep both, but a kill midway
// would leave the file half written, so such files are refused.
std::string refusalFor (const std::string& path, const struct stat& status)
{
    if (! S_ISREG (status.st_mode))
        return "is not a regular file";

    // Even the superuser, who may write anything, leaves a file marked read-only alone.
    if ((status.st_mode & 0222) == 0)
        return "the file is read-only";

    if (access (path.c_str(), W_OK) != 0)
        return errno == EROFS ? std::string ("the file system is read-only") : systemError ("cannot be written", errno);

    if (status.st_nlink > 1)
        return "the file has " + std::to_string (status.st_nlink) + " hard links, which a tagged copy would separate";

    if (geteuid() != 0 && status.st_uid != geteuid())
        return "the file belongs to another user, whose ownership a tagged copy could not keep";

    return {};
}

bool copyBytes (int from, int to, std::string& error)
{
    for (;;)
    {
        const auto copied = copy_file_range (from, nullptr, to, nullptr, 1 << 30, 0);

        if (copied == 0)
            return true;

        if (copied > 0)
            continue;

        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
            break; // falls back to plain reads and writes below

        error = systemError ("copying failed", errno);
        return false;
    }

    char buffer[1 << 16];

    for (;;)
    {
        const auto got = read (from, buffer, sizeof (buffer));

        if (got == 0)
            return true;

        if (got < 0)
        {
            error = systemError ("reading failed", errno);
            return false;
        }

        for (ssize_t done = 0; done < got;)
        {
            const auto written = write (to, buffer + done, (size_t) (got - done));

            if (written < 0)
            {
                error = systemError ("copying failed", errno);
                return false;
            }

            done += written;
        }
    }
}

class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle (int descriptor)
        : fd (descriptor)
    {
    }
    ~FileHandle()
    {
        if (fd >= 0)
            close (fd);
    }
    FileHandle (const FileHandle&) = delete;
    FileHandle& operator= (const FileHandle&) = delete;

    int get() const noexcept { return fd; }
    bool isOpen() const noexcept { return fd >= 0; }
    void reset (int descriptor)
    {
        if (fd >= 0)
            close (fd);
        fd = descriptor;
    }

private:
    int fd = -1;
};

// Makes a rename in the folder durable; the data already is.
void syncFolder (const std::string& folder)
{
    FileHandle directory (open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (directory.isOpen())
        fsync (directory.get());
}
} // namespace

struct RewriteFiles::Files
{
    std::string target, copyPath;
    FileHandle original, lockedOriginal, copy;
    struct stat before
    {
    };
    bool copyCreated = false;

    // Only while the name still belongs to the copy this run made.
    void removeCopy()
    {
        struct stat ours
        {
        };
        struct stat named
        {
        };

        if (copyCreated && fstat (copy.get(), &ours) == 0 && lstat (copyPath.c_str(), &named) == 0 && sameFile (ours, named))
            unlink (copyPath.c_str());
    }
};

RewriteFiles::RewriteFiles()
    : files (std::make_unique<Files>())
{
}

RewriteFiles::~RewriteFiles() { files->removeCopy(); }

const std::string& RewriteFiles::originalPath() const { return files->target; }

std::string RewriteFiles::openOriginal (const std::string& path)
{
    char resolved[PATH_MAX];

    if (realpath (path.c_str(), resolved) == nullptr)
        return systemError ("cannot be found", errno);

    files->target = resolved;
    files->original.reset (open (files->target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));

    if (! files->original.isOpen())
        return systemError ("cannot be opened", errno);

    if (fstat (files->original.get(), &files->before) != 0)
        return "is not a regular file";

    return {};
}

std::string RewriteFiles::refusal() const { return refusalFor (files->target, files->before); }

std::string RewriteFiles::holdOriginal()
{
    files->lockedOriginal.reset (open (files->target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));

    if (! files->lockedOriginal.isOpen())
        return systemError ("cannot be written", errno);

    if (! lockWholeFile (files->lockedOriginal.get()))
        return "the file is locked by another program";

    return {};
}

bool RewriteFiles::createCopy (const std::string& copyPath, std::string& error)
{
    files->copy.reset (open (copyPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));

    if (! files->copy.isOpen())
    {
        if (errno != EEXIST)
            error = systemError ("cannot make a copy in its folder", errno);

        return false;
    }

    files->copyPath = copyPath;
    files->copyCreated = true;
    return true;
}

bool RewriteFiles::holdCopy() { return lockWholeFile (files->copy.get()); }

std::string RewriteFiles::copyContents()
{
    std::string error;
    copyBytes (files->original.get(), files->copy.get(), error);
    return error;
}

std::string RewriteFiles::flushCopy()
{
    return fsync (files->copy.get()) == 0 ? std::string() : systemError ("writing the copy failed", errno);
}

std::string RewriteFiles::keepOwnerAndAttributes()
{
    const auto& before = files->before;
    const int copy = files->copy.get();

    if (fchmod (copy, before.st_mode & 07777) != 0)
        return systemError ("cannot keep the file's permissions", errno);

    const bool otherOwner = before.st_uid != geteuid() || before.st_gid != getegid();

    if (otherOwner && fchown (copy, before.st_uid, before.st_gid) != 0)
        return systemError ("cannot keep the file's owner", errno);

    // Last, as the access control list among them holds the permissions too.
    if (const int failure = copyExtendedAttributes (files->original.get(), copy))
        return systemError ("cannot keep the file's extended attributes", failure);

    return {};
}

bool RewriteFiles::originalUnchanged() const
{
    struct stat now
    {
    };
    struct stat named
    {
    };

    return fstat (files->original.get(), &now) == 0 && unchanged (files->before, now)
           && stat (files->target.c_str(), &named) == 0 && sameFile (files->before, named);
}

std::string RewriteFiles::replaceOriginal()
{
    if (rename (files->copyPath.c_str(), files->target.c_str()) != 0)
        return systemError ("cannot replace the file", errno);

    files->copyCreated = false;
    syncFolder (folderOf (files->target));
    return {};
}

std::string rewriteRefusal (const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat status
    {
    };

    if (realpath (path.c_str(), resolved) == nullptr)
        return systemError ("cannot be found", errno);

    if (stat (resolved, &status) != 0)
        return systemError ("cannot be opened", errno);

    return refusalFor (resolved, status);
}

// A leftover copy is free when its locks can be taken: whoever made it has exited.
bool removeIfAbandoned (const std::string& folder, const std::string& name)
{
    FileHandle directory (open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    FileHandle file (openat (directory.get(), name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened
    {
    };
    struct stat named
    {
    };

    if (! directory.isOpen() || ! file.isOpen() || fstat (file.get(), &opened) != 0 || ! S_ISREG (opened.st_mode) || ! lockWholeFile (file.get()))
        return false;

    if (fstatat (directory.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || ! sameFile (opened, named))
        return false;

    return unlinkat (directory.get(), name.c_str(), 0) == 0;
}
