#include "analyzer/platform/RewriteFiles.h"

#include "analyzer/platform/AbsolutePath.h"
#include "analyzer/platform/NativePath.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/platform/WindowsErrors.h"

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

bool copyBytes (HANDLE from, HANDLE to, std::string& error)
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

std::string openingRefusal (DWORD code)
{
    return code == ERROR_SHARING_VIOLATION ? std::string ("the file is locked by another program") : systemError ("cannot be opened", code);
}
} // namespace

struct RewriteFiles::Files
{
    std::string target, copyPath;
    FileHandle original, lockedOriginal, copy, copyWriter;
    BY_HANDLE_FILE_INFORMATION before {};
    BY_HANDLE_FILE_INFORMATION copyInfo {};
    bool copyCreated = false;

    // Only while the name still belongs to the copy this run made.
    void removeCopy()
    {
        BY_HANDLE_FILE_INFORMATION named {};
        copyWriter.reset (INVALID_HANDLE_VALUE);

        if (copyCreated && infoOfName (copyPath, named) && sameFile (copyInfo, named))
            DeleteFileW (toNativePath (copyPath).c_str());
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
    files->target = resolvedPath (path);

    if (files->target.empty())
        return std::string ("cannot be found: ") + std::strerror (errno);

    files->original.reset (openFile (files->target, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));

    if (! files->original.isOpen())
        return openingRefusal (GetLastError());

    if (! infoOf (files->original.get(), files->before))
        return "is not a regular file";

    return {};
}

std::string RewriteFiles::refusal() const { return refusalFor (files->before); }

std::string RewriteFiles::holdOriginal()
{
    // Whether this user may write the file at all, and whether another program has it open
    // without letting others write.
    FileHandle probe;
    probe.reset (openFile (files->target, GENERIC_WRITE, shareAll, OPEN_EXISTING));

    if (! probe.isOpen())
        return writeRefusal (GetLastError());

    probe.reset (INVALID_HANDLE_VALUE);

    // Held until just before the replacement: nobody else writes the file meanwhile.
    files->lockedOriginal.reset (openFile (files->target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING));

    if (! files->lockedOriginal.isOpen())
        return writeRefusal (GetLastError());

    if (! lockMarker (files->lockedOriginal.get()))
        return "the file is locked by another program";

    return {};
}

bool RewriteFiles::createCopy (const std::string& copyPath, std::string& error)
{
    files->copyWriter.reset (openFile (copyPath, GENERIC_READ | GENERIC_WRITE, shareAll, CREATE_NEW));

    if (! files->copyWriter.isOpen())
    {
        if (GetLastError() != ERROR_FILE_EXISTS)
            error = systemError ("cannot make a copy in its folder", GetLastError());

        return false;
    }

    files->copyPath = copyPath;
    files->copyCreated = true;
    return true;
}

// The copy is held read-only: this process holds no handle that may write it while the tag
// library works on it.
bool RewriteFiles::holdCopy()
{
    BY_HANDLE_FILE_INFORMATION held {};
    files->copy.reset (openFile (files->copyPath, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));

    return infoOf (files->copyWriter.get(), files->copyInfo) && files->copy.isOpen() && infoOf (files->copy.get(), held)
           && sameFile (held, files->copyInfo) && lockMarker (files->copy.get());
}

std::string RewriteFiles::copyContents()
{
    std::string error;
    copyBytes (files->original.get(), files->copyWriter.get(), error);
    files->copyWriter.reset (INVALID_HANDLE_VALUE);
    return error;
}

std::string RewriteFiles::flushCopy()
{
    FileHandle writer;
    writer.reset (openFile (files->copyPath, GENERIC_WRITE, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));

    if (! writer.isOpen() || ! FlushFileBuffers (writer.get()))
        return systemError ("writing the copy failed", GetLastError());

    return {};
}

// The attributes a user may have set on the file; the copy's own folder-given permissions
// are those any new file there gets.
std::string RewriteFiles::keepOwnerAndAttributes()
{
    const DWORD kept = files->before.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

    if (kept != 0 && ! SetFileAttributesW (toNativePath (files->copyPath).c_str(), kept))
        return systemError ("cannot keep the file's attributes", GetLastError());

    return {};
}

bool RewriteFiles::originalUnchanged() const
{
    BY_HANDLE_FILE_INFORMATION now {};
    BY_HANDLE_FILE_INFORMATION named {};

    return infoOf (files->original.get(), now) && unchanged (files->before, now) && infoOfName (files->target, named)
           && sameFile (files->before, named);
}

std::string RewriteFiles::replaceOriginal()
{
    // A file open here cannot be replaced by name.
    files->lockedOriginal.reset (INVALID_HANDLE_VALUE);
    files->original.reset (INVALID_HANDLE_VALUE);

    if (! MoveFileExW (toNativePath (files->copyPath).c_str(), toNativePath (files->target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemError ("cannot replace the file", GetLastError());

    files->copyCreated = false;
    return {};
}

std::string rewriteRefusal (const std::string& path)
{
    const auto target = resolvedPath (path);

    if (target.empty())
        return std::string ("cannot be found: ") + std::strerror (errno);

    FileHandle file;
    file.reset (openFile (target, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    BY_HANDLE_FILE_INFORMATION info {};

    if (! file.isOpen())
        return openingRefusal (GetLastError());

    if (! infoOf (file.get(), info))
        return "is not a regular file";

    const auto refusal = refusalFor (info);

    if (! refusal.empty())
        return refusal;

    file.reset (openFile (target, GENERIC_WRITE, shareAll, OPEN_EXISTING));
    return file.isOpen() ? std::string() : writeRefusal (GetLastError());
}

// A leftover copy is free when its marker can be locked: whoever made it has exited.
bool removeIfAbandoned (const std::string& folder, const std::string& name)
{
    const auto path = joinedPath (folder, name);
    FileHandle file;
    file.reset (openFile (path, GENERIC_READ, shareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
    BY_HANDLE_FILE_INFORMATION info {};

    if (! file.isOpen() || ! infoOf (file.get(), info) || ! isRegular (info) || ! lockMarker (file.get()))
        return false;

    return DeleteFileW (toNativePath (path).c_str()) != 0;
}
