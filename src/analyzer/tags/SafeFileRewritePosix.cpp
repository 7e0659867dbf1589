#include "analyzer/tags/SafeFileRewrite.h"

#include "analyzer/platform/ExtendedAttributes.h"
#include "analyzer/tags/RewriteCopyName.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
std::string systemError (const std::string& what, int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return what + ": the disk is full";

    return what + ": " + std::strerror (error);
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == 0 ? "/" : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    return path.substr (path.find_last_of ('/') + 1);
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

bool copyContents (int from, int to, std::string& error)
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

class Rewrite
{
public:
    Rewrite (const std::string& pathToChange, const CopyEdit& editToApply, const CopyCheck& checkToApply)
        : givenPath (pathToChange)
        , edit (editToApply)
        , check (checkToApply)
    {
    }

    ~Rewrite() { removeCopy(); }

    RewriteResult run()
    {
        RewriteResult result;
        result.replaced = openOriginal() && makeCopy() && applyEdit() && replaceOriginal();
        result.error = error;
        return result;
    }

private:
    bool fail (const std::string& reason)
    {
        error = reason;
        return false;
    }

    // A symbolic link is followed, so that the file it names is changed and the link stays.
    bool openOriginal()
    {
        char resolved[PATH_MAX];

        if (realpath (givenPath.c_str(), resolved) == nullptr)
            return fail (systemError ("cannot be found", errno));

        target = resolved;
        original.reset (open (target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));

        if (! original.isOpen())
            return fail (systemError ("cannot be opened", errno));

        if (fstat (original.get(), &before) != 0)
            return fail ("is not a regular file");

        return checkWritable();
    }

    bool checkWritable()
    {
        const auto refusal = refusalFor (target, before);

        if (! refusal.empty())
            return fail (refusal);

        // Held until the end: a cooperating program does not change the file meanwhile.
        lockedOriginal.reset (open (target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));

        if (! lockedOriginal.isOpen())
            return fail (systemError ("cannot be written", errno));

        if (! lockWholeFile (lockedOriginal.get()))
            return fail ("the file is locked by another program");

        return true;
    }

    bool makeCopy()
    {
        folder = folderOf (target);

        for (int attempt = 0; attempt < 8 && ! copy.isOpen(); ++attempt)
        {
            copyPath = folder + "/" + copyNameFor (nameOf (target));
            copy.reset (open (copyPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));

            if (! copy.isOpen() && errno != EEXIST)
                return fail (systemError ("cannot make a copy in its folder", errno));
        }

        if (! copy.isOpen())
            return fail ("cannot make a copy in its folder");

        copyCreated = true;

        // Held until the end, so that another run's clean-up knows the copy is in use.
        if (! lockWholeFile (copy.get()))
            return fail ("the copy was taken by another program");

        return copyContents (original.get(), copy.get(), error);
    }

    bool applyEdit()
    {
        if (! edit (copyPath, error))
            return false;

        if (fsync (copy.get()) != 0)
            return fail (systemError ("writing the copy failed", errno));

        return check (target, copyPath, error);
    }

    bool keepOwnerAndPermissions()
    {
        if (fchmod (copy.get(), before.st_mode & 07777) != 0)
            return fail (systemError ("cannot keep the file's permissions", errno));

        const bool otherOwner = before.st_uid != geteuid() || before.st_gid != getegid();

        if (otherOwner && fchown (copy.get(), before.st_uid, before.st_gid) != 0)
            return fail (systemError ("cannot keep the file's owner", errno));

        // Last, as the access control list among them holds the permissions too.
        if (const int failure = copyExtendedAttributes (original.get(), copy.get()))
            return fail (systemError ("cannot keep the file's extended attributes", failure));

        return true;
    }

    bool replaceOriginal()
    {
        if (! keepOwnerAndPermissions())
            return false;

        struct stat now
        {
        };
        struct stat named
        {
        };

        if (fstat (original.get(), &now) != 0 || ! unchanged (before, now)
            || stat (target.c_str(), &named) != 0 || ! sameFile (before, named))
            return fail ("the file changed while it was being tagged");

        if (rename (copyPath.c_str(), target.c_str()) != 0)
            return fail (systemError ("cannot replace the file", errno));

        copyCreated = false;
        syncFolder();
        return true;
    }

    // Makes the rename itself durable; the data already is.
    void syncFolder() const
    {
        FileHandle directory (open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

        if (directory.isOpen())
            fsync (directory.get());
    }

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

    const std::string givenPath;
    const CopyEdit& edit;
    const CopyCheck& check;
    std::string target, folder, copyPath, error;
    FileHandle original, lockedOriginal, copy;
    struct stat before
    {
    };
    bool copyCreated = false;
};

// A leftover copy is free when its locks can be taken: whoever made it has exited.
bool removeIfAbandoned (int folderFd, const char* name)
{
    FileHandle file (openat (folderFd, name, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened
    {
    };
    struct stat named
    {
    };

    if (! file.isOpen() || fstat (file.get(), &opened) != 0 || ! S_ISREG (opened.st_mode) || ! lockWholeFile (file.get()))
        return false;

    if (fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ! sameFile (opened, named))
        return false;

    return unlinkat (folderFd, name, 0) == 0;
}
} // namespace

RewriteResult rewriteThroughCopy (const std::string& path, const CopyEdit& edit, const CopyCheck& check)
{
    return Rewrite (path, edit, check).run();
}

std::string whyNotRewritable (const std::string& path)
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

int removeLeftoverCopies (const std::string& folder)
{
    DIR* directory = opendir (folder.c_str());

    if (directory == nullptr)
        return 0;

    int removed = 0;

    while (const auto* entry = readdir (directory))
        if (isRewriteCopyName (entry->d_name) && removeIfAbandoned (dirfd (directory), entry->d_name))
            ++removed;

    closedir (directory);
    return removed;
}
