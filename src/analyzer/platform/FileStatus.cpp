/*
 * Fills a FileStatus from a path or an open descriptor. On each platform both entry points share
 * one helper that translates the system's record, so a file is described the same way however it
 * was reached. A failure is returned as an errno value and leaves the caller's status as it was.
 */
#include "analyzer/platform/FileStatus.h"

#include <cerrno>

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"
    #include "analyzer/platform/WindowsErrors.h"

    #include <io.h>
    #include <windows.h>

namespace
{
constexpr std::int64_t unixEpochInWindowsTicks = 116444736000000000LL; // 100 ns ticks from 1601 to 1970

int statusOfHandle (HANDLE handle, FileStatus& status)
{
    const auto type = GetFileType (handle);

    // Pipes and devices have no file information to query, so only their kind is set and the other
    // fields go back to zero.
    if (type != FILE_TYPE_DISK)
    {
        status = {};
        status.kind = type == FILE_TYPE_PIPE ? FileKind::namedPipe : (type == FILE_TYPE_CHAR ? FileKind::characterDevice : FileKind::other);
        return 0;
    }

    BY_HANDLE_FILE_INFORMATION info {};

    if (! GetFileInformationByHandle (handle, &info))
        return takeLastWindowsError();

    // The time comes as two 32-bit halves; the high one is widened before the shift so that its
    // bits are not lost.
    const auto written = ((std::int64_t) info.ftLastWriteTime.dwHighDateTime << 32) | info.ftLastWriteTime.dwLowDateTime;
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::directory : FileKind::regular;
    status.size = ((std::int64_t) info.nFileSizeHigh << 32) | info.nFileSizeLow;
    // Moves the start from 1601 to 1970, then turns 100 ns ticks into nanoseconds:
    // 116444736010000000 leaves 10000000 ticks, which is 1000000000 ns or one second after 1970.
    status.modifiedNs = (written - unixEpochInWindowsTicks) * 100;
    status.volume = info.dwVolumeSerialNumber;
    // The index is unique only within its volume, so the two are compared together.
    status.index = ((std::uint64_t) info.nFileIndexHigh << 32) | info.nFileIndexLow;
    return 0;
}
} // namespace

int statusOfPath (const std::string& path, FileStatus& status)
{
    // Backup semantics: folders open too. No access rights are asked for, so that a
    // file another program holds open without sharing still tells its kind.
    const auto handle = CreateFileW (toNativePath (path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return takeLastWindowsError();

    const int result = statusOfHandle (handle, status);
    CloseHandle (handle);
    return result;
}

int statusOfDescriptor (int descriptor, FileStatus& status)
{
    // The handle still belongs to the descriptor and must not be closed here.
    const auto handle = (HANDLE) _get_osfhandle (descriptor);

    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;

    return statusOfHandle (handle, status);
}
#else
    #include <sys/stat.h>

namespace
{
FileKind kindOf (mode_t mode)
{
    if (S_ISREG (mode))
        return FileKind::regular;
    if (S_ISDIR (mode))
        return FileKind::directory;
    if (S_ISFIFO (mode))
        return FileKind::namedPipe;
    if (S_ISCHR (mode))
        return FileKind::characterDevice;
    if (S_ISBLK (mode))
        return FileKind::blockDevice;
    if (S_ISSOCK (mode))
        return FileKind::socket;
    return FileKind::other;
}

// Shared by stat and fstat, so that both give comparable values.
void fill (const struct stat& info, FileStatus& status)
{
    status.kind = kindOf (info.st_mode);
    status.size = (std::int64_t) info.st_size;
    // Widened to 64 bits before multiplying, as nanoseconds soon exceed 32 bits: 2 s and 5 ns give
    // 2000000005.
    status.modifiedNs = (std::int64_t) info.st_mtim.tv_sec * 1000000000 + (std::int64_t) info.st_mtim.tv_nsec;
    status.volume = (std::uint64_t) info.st_dev;
    status.index = (std::uint64_t) info.st_ino;
}
} // namespace

int statusOfPath (const std::string& path, FileStatus& status)
{
    struct stat info
    {
    };

    // stat describes a link's target, so a link to a missing file gives ENOENT.
    if (::stat (path.c_str(), &info) != 0)
        return errno;

    fill (info, status);
    return 0;
}

int statusOfDescriptor (int descriptor, FileStatus& status)
{
    struct stat info
    {
    };

    if (::fstat (descriptor, &info) != 0)
        return errno;

    fill (info, status);
    return 0;
}
#endif
