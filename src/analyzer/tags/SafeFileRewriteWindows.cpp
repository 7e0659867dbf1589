#include "analyzer/tags/SafeFileRewrite.h"

#include "analyzer/platform/AbsolutePath.h"
#include "analyzer/platform/FolderListing.h"
#include "analyzer/platform/NativePath.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/platform/WindowsErrors.h"
#include "analyzer/tags/RewriteCopyName.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <vector>

// Windows keeps other programs out of a file through the sharing mode they open it with,
// not through advisory locks: the original is held open so that nobody else may write it
// while the copy is made and checked, and a program that holds it open for writing refuses
// the tagging. This process holds no handle that may write either file while the tag
// library works on it, as the tag library shares its files for reading only. A copy in use
// by another run of the analyser is told by a lock on one byte far past the end of any
// file, which keeps no reader or writer out.

namespace
{
constexpr DWORD markerOffsetHigh = 0x7fffffff;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string systemError (const std::string& what, DWORD code)
{
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL)
        return what + ": the disk is full";

    return what + ": " + std::strerror (errnoFromWindowsError (code));
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of (pathSeparators);
    return slash == std::string::npos ? std::string (".") : path.substr (0, slash == 0 ? 1 : slash);
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.find_last_of (pathSeparators);
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

HANDLE openFile (const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0)
{
    return CreateFileW (toNativePath (path).c_str(), access, share, nullptr, disposition, flags | FILE_ATTRIBUTE_NORMAL, nullptr);
}

class FileHandle
{
public:
    FileHandle() = default;
    ~FileHandle() { reset (INVALID_HANDLE_VALUE); }
    FileHandle (const FileHandle&) = delete;
    FileHandle& operator= (const FileHandle&) = delete;

    HANDLE get() const noexcept { return handle; }
    bool isOpen() const noexcept { return handle != INVALID_HANDLE_VALUE; }
    void reset (HANDLE newHandle)
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle (handle);
        handle = newHandle;
    }

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
};

bool lockMarker (HANDLE file)
{
    OVERLAPPED where {};
    where.OffsetHigh = markerOffsetHigh;
    return LockFileEx (file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0;
}

bool infoOf (HANDLE file, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileType (file) == FILE_TYPE_DISK && GetFileInformationByHandle (file, &info) != 0;
}

bool isRegular (const BY_HANDLE_FILE_INFORMATION& info)
{
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool sameFile (const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool unchanged (const BY_HANDLE_FILE_INFORMATION& before, const BY_HANDLE_FILE_INFORMATION& now)
{
    return sameFile (before, now) && before.nFileSizeHigh == now.nFileSizeHigh && before.nFileSizeLow == now.nFileSizeLow
           && CompareFileTime (&before.ftLastWriteTime, &now.ftLastWriteTime) == 0;
}

// The file a name leads to now, links not followed.
bool infoOfName (const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
{
    FileHandle named;
    named.reset (openFile (path, FILE_READ_ATTRIBUTES, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
    return named.isOpen() && infoOf (named.get(), info);
}

bool copyContents (HANDLE from, HANDLE to, std::string& error)
{
    std::vector<char> buffer (1 << 16);
    LARGE_INTEGER start {};
    SetFilePointerEx (from, start, nullptr, FILE_BEGIN);

    for (;;)
    {
        DWORD got = 0;

        if (! ReadFile (from, buffer.data(), (DWORD) buffer.size(), &got, nullptr))
        {
            error = systemError ("reading failed", GetLastError());
            return false;
        }

        if (got == 0)
            return true;

        for (DWORD done = 0; done < got;)
        {
            DWORD written = 0;

            if (! WriteFile (to, buffer.data() + done, got - done, &written, nullptr))
            {
                error = systemError ("copying failed", GetLastError());
                return false;
            }

            done += written;
        }
    }
}

// What would keep the file from being replaced by a copy, from its information alone; empty
// when nothing does. The other names of a hard-linked file would keep the old file.
std::string refusalFor (const BY_HANDLE_FILE_INFORMATION& info)
{
    if (! isRegular (info))
        return "is not a regular file";

    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "the file is read-only";

    if (info.nNumberOfLinks > 1)
        return "the file has " + std::to_string (info.nNumberOfLinks) + " hard links, which a tagged copy would separate";

    return {};
}

std::string writeRefusal (DWORD code)
{
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        return "the file is locked by another program";

    return code == ERROR_WRITE_PROTECT ? std::string ("the file system is read-only") : systemError ("cannot be written", code);
}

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
        target = resolvedPath (givenPath);

        if (target.empty())
            return fail (std::string ("cannot be found: ") + std::strerror (errno));

        original.reset (openFile (target, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));

        if (! original.isOpen())
        {
            const auto code = GetLastError();
            return fail (code == ERROR_SHARING_VIOLATION ? std::string ("the file is locked by another program") : systemError ("cannot be opened", code));
        }

        if (! infoOf (original.get(), before))
            return fail ("is not a regular file");

        return checkWritable();
    }

    bool checkWritable()
    {
        const auto refusal = refusalFor (before);

        if (! refusal.empty())
            return fail (refusal);

        // Whether this user may write the file at all, and whether another program has it
        // open without letting others write.
        FileHandle probe;
        probe.reset (openFile (target, GENERIC_WRITE, shareAll, OPEN_EXISTING));

        if (! probe.isOpen())
            return failToWrite (GetLastError());

        probe.reset (INVALID_HANDLE_VALUE);

        // Held until just before the replacement: nobody else writes the file meanwhile.
        lockedOriginal.reset (openFile (target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING));

        if (! lockedOriginal.isOpen())
            return failToWrite (GetLastError());

        if (! lockMarker (lockedOriginal.get()))
            return fail ("the file is locked by another program");

        return true;
    }

    bool failToWrite (DWORD code) { return fail (writeRefusal (code)); }

    bool makeCopy()
    {
        folder = folderOf (target);
        FileHandle writer;

        for (int attempt = 0; attempt < 8 && ! writer.isOpen(); ++attempt)
        {
            copyPath = folder + "\\" + copyNameFor (nameOf (target));
            writer.reset (openFile (copyPath, GENERIC_READ | GENERIC_WRITE, shareAll, CREATE_NEW));

            if (! writer.isOpen() && GetLastError() != ERROR_FILE_EXISTS)
                return fail (systemError ("cannot make a copy in its folder", GetLastError()));
        }

        if (! writer.isOpen())
            return fail ("cannot make a copy in its folder");

        BY_HANDLE_FILE_INFORMATION written {};
        copyCreated = true;

        // Read-only and held until the end, so that another run's clean-up knows the copy
        // is in use.
        copy.reset (openFile (copyPath, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));

        if (! infoOf (writer.get(), copyInfo) || ! copy.isOpen() || ! infoOf (copy.get(), written) || ! sameFile (written, copyInfo) || ! lockMarker (copy.get()))
            return fail ("the copy was taken by another program");

        return copyContents (original.get(), writer.get(), error);
    }

    bool applyEdit()
    {
        if (! edit (copyPath, error))
            return false;

        FileHandle writer;
        writer.reset (openFile (copyPath, GENERIC_WRITE, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));

        if (! writer.isOpen() || ! FlushFileBuffers (writer.get()))
            return fail (systemError ("writing the copy failed", GetLastError()));

        writer.reset (INVALID_HANDLE_VALUE);

        return check (target, copyPath, error);
    }

    // The attributes a user may have set on the file; the copy's own folder-given
    // permissions are those any new file there gets.
    bool keepAttributes()
    {
        const DWORD kept = before.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

        if (kept != 0 && ! SetFileAttributesW (toNativePath (copyPath).c_str(), kept))
            return fail (systemError ("cannot keep the file's attributes", GetLastError()));

        return true;
    }

    bool replaceOriginal()
    {
        if (! keepAttributes())
            return false;

        BY_HANDLE_FILE_INFORMATION now {};
        BY_HANDLE_FILE_INFORMATION named {};

        if (! infoOf (original.get(), now) || ! unchanged (before, now) || ! infoOfName (target, named) || ! sameFile (before, named))
            return fail ("the file changed while it was being tagged");

        // A file open here cannot be replaced by name.
        lockedOriginal.reset (INVALID_HANDLE_VALUE);
        original.reset (INVALID_HANDLE_VALUE);

        if (! MoveFileExW (toNativePath (copyPath).c_str(), toNativePath (target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return fail (systemError ("cannot replace the file", GetLastError()));

        copyCreated = false;
        return true;
    }

    // Only while the name still belongs to the copy this run made.
    void removeCopy()
    {
        BY_HANDLE_FILE_INFORMATION named {};

        if (copyCreated && infoOfName (copyPath, named) && sameFile (copyInfo, named))
            DeleteFileW (toNativePath (copyPath).c_str());
    }

    const std::string givenPath;
    const CopyEdit& edit;
    const CopyCheck& check;
    std::string target, folder, copyPath, error;
    FileHandle original, lockedOriginal, copy;
    BY_HANDLE_FILE_INFORMATION before {};
    BY_HANDLE_FILE_INFORMATION copyInfo {};
    bool copyCreated = false;
};

// A leftover copy is free when its marker can be locked: whoever made it has exited.
bool removeIfAbandoned (const std::string& path)
{
    FileHandle file;
    file.reset (openFile (path, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info {};

    if (! file.isOpen() || ! infoOf (file.get(), info) || ! isRegular (info) || ! lockMarker (file.get()))
        return false;

    return DeleteFileW (toNativePath (path).c_str()) != 0;
}
} // namespace

RewriteResult rewriteThroughCopy (const std::string& path, const CopyEdit& edit, const CopyCheck& check)
{
    return Rewrite (path, edit, check).run();
}

std::string whyNotRewritable (const std::string& path)
{
    const auto target = resolvedPath (path);

    if (target.empty())
        return std::string ("cannot be found: ") + std::strerror (errno);

    FileHandle file;
    file.reset (openFile (target, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info {};

    if (! file.isOpen())
        return GetLastError() == ERROR_SHARING_VIOLATION ? std::string ("the file is locked by another program") : systemError ("cannot be opened", GetLastError());

    if (! infoOf (file.get(), info))
        return "is not a regular file";

    const auto refusal = refusalFor (info);

    if (! refusal.empty())
        return refusal;

    file.reset (openFile (target, GENERIC_WRITE, shareAll, OPEN_EXISTING));
    return file.isOpen() ? std::string() : writeRefusal (GetLastError());
}

int removeLeftoverCopies (const std::string& folder)
{
    std::vector<std::string> names;

    if (listFolder (folder, names) != 0)
        return 0;

    int removed = 0;

    for (const auto& name : names)
        if (isRewriteCopyName (name) && removeIfAbandoned ((isPathSeparator (folder.back()) ? folder : folder + "\\") + name))
            ++removed;

    return removed;
}
